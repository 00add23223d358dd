// The end of the process.
#pragma once

#include <cstdint>

namespace platform {

// The exit code of a program that failed, reported or not (a fault while a
// failure is reported ends the process at once, with this code too).
inline constexpr int32_t kExitAfterFailure = 1;

// Ends the process with `exit_code`. `from_fault` skips everything that is
// not safe inside a fault handler.
[[noreturn]] void ExitProcess(int32_t exit_code, bool from_fault);

}  // namespace platform
