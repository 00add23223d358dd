// The kernel's own form of sigaction, which the C library's wrapper would
// refuse for the signals it keeps: the same on most processors (SPARC takes
// the return path as an argument of the call as well). Where a processor
// lays it out otherwise, kernel_action_<form>.h takes its place (chosen in
// cmake/processor.cmake). The flags are the C library's, whose values differ
// by processor.
#pragma once

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// Handles `number` once, then takes its default action back.
inline void SetKernelAction(int number, void (*handler)(int), SignalReturn restorer) {
  KernelAction action{};
  action.handler = handler;
  action.flags = SA_RESETHAND | (restorer != nullptr ? kRestorer : 0);
  action.restorer = restorer;
#if defined(__sparc__)
  syscall(SYS_rt_sigaction, number, &action, nullptr, restorer, sizeof action.mask);
#else
  syscall(SYS_rt_sigaction, number, &action, nullptr, sizeof action.mask);
#endif
}

}  // namespace baseconvert
