#include "console/fault_context.h"

namespace platform {
namespace {

// Both widths keep the same registers in their signal context, under the
// names of their own width.
#if defined(__x86_64__)
constexpr int kInstructionRegister = REG_RIP;
constexpr int kStackRegister = REG_RSP;
#else
constexpr int kInstructionRegister = REG_EIP;
constexpr int kStackRegister = REG_ESP;
#endif

// The bit of the page-fault error code that is set for a write.
constexpr greg_t kPageFaultWrite = 2;

}  // namespace

FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context) {
  const greg_t* registers = context.uc_mcontext.gregs;
  return {static_cast<uintptr_t>(registers[kInstructionRegister]),
          static_cast<uintptr_t>(registers[kStackRegister]),
          (registers[REG_ERR] & kPageFaultWrite) != 0, reinterpret_cast<uintptr_t>(info.si_addr)};
}

}  // namespace platform
