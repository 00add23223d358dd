// The kernel's own form of sigaction, which the C library's wrapper would
// refuse for the signals it keeps, as most processors lay it out; the
// headers that set it with one form of the call include it. The flags are
// the C library's, whose values differ by processor.
#pragma once

#include <signal.h>

#include "baseconvert/signal_return.h"

namespace baseconvert {

struct KernelAction {
  void (*handler)(int);
  unsigned long flags;
  SignalReturn restorer;
  // 64 signals in longs, as the kernel's sigset_t: a 32-bit processor
  // aligns it to a long, not to 8 bytes.
  unsigned long mask[8 / sizeof(unsigned long)];
};
inline constexpr unsigned long kRestorer = 0x04000000;  // SA_RESTORER

// Handles the signal once, then takes its default action back.
inline KernelAction MakeKernelAction(void (*handler)(int), SignalReturn restorer) {
  KernelAction action{};
  action.handler = handler;
  action.flags = SA_RESETHAND | (restorer != nullptr ? kRestorer : 0);
  action.restorer = restorer;
  return action;
}

}  // namespace baseconvert
