#include <cstring>

#include "console/fault_context.h"

namespace platform {
namespace {

// The third argument of a SPARC handler is no ucontext_t: the kernel passes
// its signal frame, which the C library describes as struct sigcontext
// (its siginfo, then the registers).
struct sigcontext Frame(const ucontext_t& context) {
  struct sigcontext frame;
  std::memcpy(&frame, &context, sizeof frame);
  return frame;
}

// The 64-bit ABI's stack pointer is 2047 bytes below the stack it points to.
constexpr uintptr_t kStackBias = 2047;
constexpr unsigned kStackPointer = 14;  // %o6
constexpr uint32_t kInstructionSize = 4;

// The kernel names the address of a memory fault but keeps no record of
// whether it was a write; the instruction says it. The loads and stores
// are format 3 (op, bits 30 and 31, is 3), their kind in op3 (bits 19 to
// 24): in its low four bits 4 to 7 store, as do STX (0x0E), the atomic
// LDSTUB (0x0D) and SWAP (0x0F) and their alternate-space forms; among the
// floating-point ones from 0x20, CASA (0x3C) and CASXA (0x3E) write.
bool IsStore(uint32_t instruction) {
  if (instruction >> 30 != 3) return false;
  uint32_t op3 = (instruction >> 19) & 0x3Fu;
  uint32_t low = op3 & 0xFu;
  if (low >= 4 && low <= 7) return true;
  if (op3 < 0x20) return low >= 0xD;
  return op3 == 0x3C || op3 == 0x3E;
}

}  // namespace

FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context) {
  struct sigcontext frame = Frame(context);
  uintptr_t instruction = frame.sigc_regs.tpc;
  uintptr_t data = reinterpret_cast<uintptr_t>(info.si_addr);
  FaultContext fault{instruction, frame.sigc_regs.u_regs[kStackPointer] + kStackBias, false, data};
  // An instruction that could not be fetched is not read here.
  if (IsAccessByReadableInstruction(info, instruction, kInstructionSize)) {
    fault.write = IsStore(InstructionWordAt(instruction));
  }
  return fault;
}

}  // namespace platform
