// The kernel's own form of sigaction, which the C library's wrapper would
// refuse for the signals it keeps: the same on most processors. Where a
// processor lays it out otherwise, kernel_action_<processor>.h takes its
// place (chosen in baseconvert/CMakeLists.txt).
#pragma once

#include <cstdint>

#include "baseconvert/signal_return.h"

namespace baseconvert {

struct KernelAction {
  void (*handler)(int);
  unsigned long flags;
  SignalReturn restorer;
  uint64_t mask;
};
inline constexpr unsigned long kResetHand = 0x80000000;  // SA_RESETHAND
inline constexpr unsigned long kRestorer = 0x04000000;   // SA_RESTORER

inline KernelAction MakeKernelAction(void (*handler)(int), unsigned long flags,
                                     SignalReturn restorer) {
  return {handler, flags, restorer, 0};
}

}  // namespace baseconvert
