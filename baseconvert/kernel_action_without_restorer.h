// The kernel's own form of sigaction where it has no field for a return
// path (RISC-V, PA-RISC): the kernel returns from a handler by itself.
#pragma once

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "baseconvert/signal_return.h"

namespace baseconvert {

struct KernelAction {
  void (*handler)(int);
  unsigned long flags;
  // 64 signals in longs, as the kernel's sigset_t.
  unsigned long mask[8 / sizeof(unsigned long)];
};

inline void SetKernelAction(int number, void (*handler)(int), SignalReturn) {
  KernelAction action{};
  action.handler = handler;
  action.flags = SA_RESETHAND;
  syscall(SYS_rt_sigaction, number, &action, nullptr, sizeof action.mask);
}

}  // namespace baseconvert
