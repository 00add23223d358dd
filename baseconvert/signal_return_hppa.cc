#include "baseconvert/signal_return.h"

namespace baseconvert {

// PA-RISC's action has no restorer: the kernel returns from a handler
// through a path of its own.
SignalReturn SignalReturnPath() { return nullptr; }

}  // namespace baseconvert
