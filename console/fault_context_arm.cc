#include <cstring>

#include "console/fault_context.h"

namespace platform {
namespace {

// For a data abort the kernel keeps trap number 14 and the fault status in
// the context; its bit 11 (WnR) is set for a write. An emulator may leave
// both 0.
constexpr unsigned long kDataAbortTrap = 14;
constexpr unsigned long kStatusWrite = 1ul << 11;
constexpr unsigned long kThumbState = 1ul << 5;  // the T bit of the CPSR
constexpr uintptr_t kLongestInstruction = 4;

bool Bit(uint32_t word, unsigned number) { return (word >> number & 1) != 0; }

// In the ARM state every load and store that can fault on its data has its
// load bit at 20, but the doubleword pair (whose bit 5 tells a store) and
// the Advanced SIMD element and structure forms (bit 21).
bool IsArmStore(uint32_t instruction) {
  if ((instruction & 0xFF100000) == 0xF4000000) return !Bit(instruction, 21);
  if ((instruction & 0x0E1000D0) == 0x000000D0) return Bit(instruction, 5);  // LDRD, STRD
  return !Bit(instruction, 20);
}

// In the Thumb state the first halfword tells it. The 32-bit loads and
// stores (single, multiple, dual, exclusive and floating-point) have their
// load bit at 4, the Advanced SIMD element and structure forms at 5.
bool IsThumbStore(uint16_t first) {
  if (first >= 0xE800) {
    if ((first & 0xFF10) == 0xF900) return !Bit(first, 5);
    return !Bit(first, 4);
  }
  if ((first & 0xF000) == 0x5000) return (first >> 9 & 7) < 3;  // STR, STRH, STRB by register
  if ((first & 0xE000) == 0x6000 || (first & 0xE000) == 0x8000 || (first & 0xF000) == 0xC000) {
    return !Bit(first, 11);  // word and byte, halfword, SP-relative, multiple
  }
  return (first & 0xFE00) == 0xB400;  // PUSH
}

bool IsStore(uintptr_t pc, bool thumb) {
  if (thumb) {
    uint16_t first;
    std::memcpy(&first, reinterpret_cast<const void*>(pc), sizeof first);
    return IsThumbStore(first);
  }
  return IsArmStore(InstructionWordAt(pc));
}

}  // namespace

FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context) {
  const mcontext_t& registers = context.uc_mcontext;
  uintptr_t data = reinterpret_cast<uintptr_t>(info.si_addr);
  FaultContext fault{registers.arm_pc, registers.arm_sp, false, data};
  if (info.si_signo == SIGFPE) {
    // The compiler's helper for a division by zero raises SIGFPE at the
    // program itself; no instruction traps. (One that another process sends
    // ends the program before its context is read.)
    fault.integer_divide_by_zero = info.si_code == SI_TKILL;
  } else if (registers.trap_no == kDataAbortTrap) {
    fault.write = (registers.error_code & kStatusWrite) != 0;
  } else if (IsAccessByReadableInstruction(info, registers.arm_pc, kLongestInstruction)) {
    fault.write = IsStore(registers.arm_pc, (registers.arm_cpsr & kThumbState) != 0);
  }
  return fault;
}

}  // namespace platform
