#include "baseconvert/signal_return.h"

namespace baseconvert {

// The kernel returns from a handler through the vDSO's own path, as the C
// library's handlers do.
SignalReturn SignalReturnPath() { return nullptr; }

}  // namespace baseconvert
