
#include "console/fault_context.h"

namespace platform {
namespace {

// The kernel names the address of a memory fault but keeps no record of
// whether it was a write; the instruction says it. Its two low offset bits
// are the privilege level, not part of the address.
constexpr uintptr_t kPrivilegeBits = 3;
constexpr uint32_t kInstructionSize = 4;
constexpr unsigned kStackPointer = 30;  // %sp, general register 30

// Major opcodes 0x10 to 0x17 load and 0x18 to 0x1F store, with a long
// displacement. Under 0x03 (integer, indexed or short) the sub-opcode in
// bits 6 to 9 stores from 8 up, and load-and-clear (5, 7) writes too; under
// 0x09 and 0x0B (floating point, word and doubleword) bit 9 is set for a
// store.
bool IsStore(uint32_t instruction) {
  uint32_t major = instruction >> 26;
  if (major >= 0x18 && major <= 0x1F) return true;
  if (major == 0x03) {
    uint32_t sub = (instruction >> 6) & 0xFu;
    return sub >= 8 || sub == 5 || sub == 7;
  }
  if (major == 0x09 || major == 0x0B) return (instruction & (1u << 9)) != 0;
  return false;
}

}  // namespace

FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context) {
  const mcontext_t& registers = context.uc_mcontext;
  uintptr_t instruction = registers.sc_iaoq[0] & ~kPrivilegeBits;
  uintptr_t data = reinterpret_cast<uintptr_t>(info.si_addr);
  FaultContext fault{instruction, registers.sc_gr[kStackPointer], false, data};
  // An instruction that could not be fetched is not read here.
  if (IsAccessByReadableInstruction(info, instruction, kInstructionSize)) {
    fault.write = IsStore(InstructionWordAt(instruction));
  }
  return fault;
}

}  // namespace platform
