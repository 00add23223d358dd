// The kernel's own form of sigaction on MIPS, of both widths: the flags come
// first, the mask has 128 bits, and there is no restorer.
#pragma once

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

#include "baseconvert/signal_return.h"

namespace baseconvert {

struct KernelAction {
  unsigned int flags;
  void (*handler)(int);
  uint64_t mask[2];
};

inline void SetKernelAction(int number, void (*handler)(int), SignalReturn) {
  KernelAction action{};
  action.flags = SA_RESETHAND;
  action.handler = handler;
  syscall(SYS_rt_sigaction, number, &action, nullptr, sizeof action.mask);
}

}  // namespace baseconvert
