#include "baseconvert/signal_return.h"

namespace baseconvert {

// The kernel takes no return path from the action on POWER: a handler
// returns through the vDSO's own, or through one the kernel writes into the
// signal frame when there is no vDSO.
SignalReturn SignalReturnPath() { return nullptr; }

}  // namespace baseconvert
