#include "baseconvert/signal_return.h"

namespace baseconvert {

// The kernel returns from a handler through the vDSO's own path; its action
// on RISC-V has no field for another one.
SignalReturn SignalReturnPath() { return nullptr; }

}  // namespace baseconvert
