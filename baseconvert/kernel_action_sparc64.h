// The kernel's own form of sigaction on SPARC: the common layout, but the
// return path goes to the call as an argument before the mask's size.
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
  unsigned long mask[8 / sizeof(unsigned long)];
};
inline constexpr unsigned long kRestorer = 0x04000000;  // SA_RESTORER

inline void SetKernelAction(int number, void (*handler)(int), SignalReturn restorer) {
  KernelAction action{};
  action.handler = handler;
  action.flags = SA_RESETHAND | (restorer != nullptr ? kRestorer : 0);
  action.restorer = restorer;
  syscall(SYS_rt_sigaction, number, &action, nullptr, restorer, sizeof action.mask);
}

}  // namespace baseconvert
