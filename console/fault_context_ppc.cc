#include "console/fault_context_power.h"

namespace platform {

// The 32-bit context points to the kernel's register block, which sits
// further on in the frame.
FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context) {
  return power::ReadFaultContext(info, context.uc_mcontext.uc_regs->gregs);
}

}  // namespace platform
