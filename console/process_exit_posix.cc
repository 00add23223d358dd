/*
 * Ends the process, skipping exit handlers and stream flushing after a fault.
 */
#include "console/process_exit.h"

#include <unistd.h>

#include <cstdlib>

namespace platform {

void ExitProcess(int32_t exit_code, bool from_fault) {
  if (from_fault) _exit(exit_code);
  std::exit(exit_code);
}

}  // namespace platform
