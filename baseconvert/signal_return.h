// Where a signal handler returns to when it was installed with the kernel's
// own sigaction, which does not go through the C library: each processor has
// its own convention (signal_return_<processor>.cc).
#pragma once

namespace baseconvert {

// The return path to name as the action's restorer, or nullptr where the
// kernel provides one itself and the action names none.
using SignalReturn = void (*)();
SignalReturn SignalReturnPath();

}  // namespace baseconvert
