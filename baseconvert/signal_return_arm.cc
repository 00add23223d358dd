#include "baseconvert/signal_return.h"

namespace baseconvert {

// Given no return path, the kernel returns from a handler through its own
// signal page, with the return that fits the frame it made.
SignalReturn SignalReturnPath() { return nullptr; }

}  // namespace baseconvert
