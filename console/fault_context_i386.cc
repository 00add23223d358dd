#include "console/fault_context.h"

namespace platform {
namespace {

// The bit of the page-fault error code that is set for a write.
constexpr greg_t kPageFaultWrite = 2;

}  // namespace

FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context) {
  const greg_t* registers = context.uc_mcontext.gregs;
  return {static_cast<uintptr_t>(registers[REG_EIP]), static_cast<uintptr_t>(registers[REG_ESP]),
          (registers[REG_ERR] & kPageFaultWrite) != 0, reinterpret_cast<uintptr_t>(info.si_addr)};
}

}  // namespace platform
