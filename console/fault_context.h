// What the fault decoder needs from a Linux signal context, read in the
// processor's own terms: one file per kind of signal context,
// fault_context_<FAULT_CONTEXT>.cc, which cmake/processor.cmake chooses.
#pragma once

#include <signal.h>
#include <sys/auxv.h>
#include <ucontext.h>

#include <cstdint>
#include <cstring>

namespace platform {

struct FaultContext {
  uintptr_t instruction;    // the faulting instruction
  uintptr_t stack_pointer;  // at the fault
  bool write;               // memory faults: the access was a write
  uintptr_t data_address;   // memory faults: the address accessed
  // Where the processor signals an integer division by zero otherwise than
  // as SIGFPE with FPE_INTDIV: through a run-time helper or a trap.
  bool integer_divide_by_zero = false;
};

FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context);

// For the decoders that read the faulting instruction: whether the fault was
// a memory access by an instruction of `length` bytes at `instruction`, and
// not the fetch of that instruction itself, which would fault again.
inline bool IsAccessByReadableInstruction(const siginfo_t& info, uintptr_t instruction,
                                          uintptr_t length) {
  uintptr_t data = reinterpret_cast<uintptr_t>(info.si_addr);
  return (info.si_signo == SIGSEGV || info.si_signo == SIGBUS) && data - instruction >= length;
}

// The 32-bit instruction word at `address`, in the processor's byte order.
inline uint32_t InstructionWordAt(uintptr_t address) {
  uint32_t word;
  std::memcpy(&word, reinterpret_cast<const void*>(address), sizeof word);
  return word;
}

// The size of a memory page, as the kernel gives it to every program at its
// start: not the same on every processor, nor on every kernel of one.
inline uintptr_t PageSize() { return getauxval(AT_PAGESZ); }

}  // namespace platform
