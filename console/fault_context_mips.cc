// Both widths: the 32-bit and the 64-bit context name their registers alike,
// and the instructions are the same.
#include <cstring>

#include "console/fault_context.h"

namespace platform {
namespace {

// The kernel gives the address of a memory fault, but nothing says whether
// the access was a write: the instruction says it.
constexpr uintptr_t kInstructionSize = 4;
constexpr int kStackPointer = 29;

unsigned Field(uint32_t instruction, unsigned low, unsigned width) {
  return instruction >> low & ((1u << width) - 1);
}

// The stores: SB, SH, SWL, SW, SDL, SDR, SWR; SC, SWC1, SWC2, SCD, SDC1,
// SDC2, SD; and the indexed floating-point ones, SWXC1, SDXC1 and SUXC1.
bool IsStore(uint32_t instruction) {
  unsigned op = Field(instruction, 26, 6);
  if (op >= 0x28 && op <= 0x2E) return true;
  if (op >= 0x38 && op != 0x3B) return true;
  unsigned function = Field(instruction, 0, 6);
  return op == 0x13 && function >= 0x08 && function <= 0x0D;
}

// The compiler checks a divisor with a conditional trap whose code is 7,
// the one that the kernel turns into SIGFPE for a division by zero.
bool IsDivisionTrap(uint32_t instruction) {
  constexpr unsigned kTrapIfEqual = 0x34;
  constexpr unsigned kDivideByZeroCode = 7;
  return Field(instruction, 26, 6) == 0 && Field(instruction, 0, 6) == kTrapIfEqual &&
         Field(instruction, 6, 10) == kDivideByZeroCode;
}

// The jumps and branches, whose following instruction (the delay slot) runs
// before they take effect.
bool HasDelaySlot(uint32_t instruction) {
  unsigned op = Field(instruction, 26, 6);
  if (op == 0) return Field(instruction, 0, 6) == 0x08 || Field(instruction, 0, 6) == 0x09;
  if (op == 1) return (Field(instruction, 16, 5) & 0x0C) == 0;  // BLTZ, BGEZ, ... and -AL
  if (op == 0x11) return Field(instruction, 21, 5) == 8;        // BC1
  return (op >= 0x02 && op <= 0x07) || (op >= 0x14 && op <= 0x17);
}

// A fault in a delay slot names the branch before it.
uint32_t FaultingInstruction(uintptr_t pc) {
  uint32_t instruction = InstructionWordAt(pc);
  return HasDelaySlot(instruction) ? InstructionWordAt(pc + kInstructionSize) : instruction;
}

}  // namespace

FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context) {
  const mcontext_t& registers = context.uc_mcontext;
  auto pc = static_cast<uintptr_t>(registers.pc);
  uintptr_t data = reinterpret_cast<uintptr_t>(info.si_addr);
  FaultContext fault{pc, static_cast<uintptr_t>(registers.gregs[kStackPointer]), false, data};
  if (info.si_signo == SIGTRAP && info.si_code > 0) {
    // A real kernel raises SIGFPE for that trap, an emulator may raise SIGTRAP.
    fault.integer_divide_by_zero = IsDivisionTrap(FaultingInstruction(pc));
  } else if (IsAccessByReadableInstruction(info, pc, 2 * kInstructionSize)) {
    // Both words, as the fault may be in a branch's delay slot.
    fault.write = IsStore(FaultingInstruction(pc));
  }
  return fault;
}

}  // namespace platform
