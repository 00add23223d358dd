#include <windows.h>

#include <cstdlib>

#include "console/process_exit.h"

namespace platform {

// std::exit also runs the program's own clean-up; both end in ExitProcess.
void ExitProcess(int32_t exit_code, bool from_fault) {
  if (from_fault) ::ExitProcess(static_cast<UINT>(exit_code));
  std::exit(exit_code);
}

}  // namespace platform
