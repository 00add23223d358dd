#include "baseconvert/signal_return.h"

namespace baseconvert {

// The kernel writes its own return path into each signal frame.
SignalReturn SignalReturnPath() { return nullptr; }

}  // namespace baseconvert
