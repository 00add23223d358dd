// The end of the process.
#pragma once

#include <cstdint>

namespace platform {

// Ends the process with `exit_code`. `from_fault` skips everything that is
// not safe inside a fault handler.
[[noreturn]] void ExitProcess(int32_t exit_code, bool from_fault);

}  // namespace platform
