// What the tests of the fault decoders share: the signal information that
// the kernel gives with a fault, the places every decoder reads as they are,
// and the name of a case in a table.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <string>

#include "console/fault_context.h"

namespace platform::fault_test {

// Where each case's fault was, and the stack pointer its context holds.
inline constexpr uintptr_t kDataAddress = 16;
inline constexpr uintptr_t kStackPointer = 0x7000;

inline siginfo_t Signal(int number, int code, uintptr_t address) {
  siginfo_t info{};
  info.si_signo = number;
  info.si_code = code;
  info.si_addr = reinterpret_cast<void*>(address);
  return info;
}

// Both signals of a failed access to memory: the decoders that read the
// faulting instruction read it for either.
inline constexpr int kMemoryFaultSignals[] = {SIGSEGV, SIGBUS};

inline siginfo_t MemoryFault(int number, uintptr_t address = kDataAddress) {
  int code = number == SIGBUS ? int{BUS_ADRERR} : int{SEGV_MAPERR};
  return Signal(number, code, address);
}

// The instruction, the address accessed and the stack pointer, as the
// context and the signal information gave them; no division by zero.
inline void ExpectPlaces(const FaultContext& fault, const void* code) {
  EXPECT_EQ(fault.instruction, reinterpret_cast<uintptr_t>(code));
  EXPECT_EQ(fault.data_address, kDataAddress);
  EXPECT_EQ(fault.stack_pointer, kStackPointer);
  EXPECT_FALSE(fault.integer_divide_by_zero);
}

// A failed access by the instruction at `code`, under both signals:
// `read(info)` reads the processor's context for it, which must tell
// `write` and the places.
template <typename Read>
void ExpectEachMemoryFault(bool write, const void* code, Read read) {
  for (int signal : kMemoryFaultSignals) {
    SCOPED_TRACE(signal);
    FaultContext fault = read(MemoryFault(signal));
    EXPECT_EQ(fault.write, write);
    ExpectPlaces(fault, code);
  }
}

// A 32-bit instruction and whether a failed access by it is a write, for a
// decoder that reads it when the kernel keeps no record of the access.
struct InstructionCase {
  std::string name;
  uint32_t instruction;
  bool write;
};

// Decodes the fault of `c`'s instruction, placed in memory, under both
// signals: `read(info, code)` builds the processor's context for the
// instruction at `code` and reads it.
template <typename Read>
void ExpectWriteTold(const InstructionCase& c, Read read) {
  alignas(8) const uint32_t code[2] = {c.instruction, 0};
  ExpectEachMemoryFault(c.write, code, [&](const siginfo_t& info) { return read(info, code); });
}

// Names each case of a table by its own `name`.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

}  // namespace platform::fault_test
