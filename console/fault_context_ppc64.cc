#include "console/fault_context_power.h"

namespace platform {

// The 64-bit context holds the kernel's register block itself.
FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context) {
  return power::ReadFaultContext(info, context.uc_mcontext.gp_regs);
}

}  // namespace platform
