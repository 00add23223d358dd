// The kernel's own sigaction, set as most processors take it. Where a
// processor lays it out or takes it otherwise, kernel_action_<form>.h takes
// this header's place (chosen in cmake/processor.cmake).
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include "baseconvert/kernel_action_common.h"

namespace baseconvert {

inline void SetKernelAction(int number, void (*handler)(int), SignalReturn restorer) {
  KernelAction action = MakeKernelAction(handler, restorer);
  syscall(SYS_rt_sigaction, number, &action, nullptr, sizeof action.mask);
}

}  // namespace baseconvert
