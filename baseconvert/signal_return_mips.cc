#include "baseconvert/signal_return.h"

namespace baseconvert {

// MIPS has no restorer in its sigaction: the kernel always returns from a
// handler through the vDSO's own path. The same for both widths.
SignalReturn SignalReturnPath() { return nullptr; }

}  // namespace baseconvert
