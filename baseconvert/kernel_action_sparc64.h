// The kernel's own sigaction on SPARC: the common layout, but the return
// path goes to the call as an argument before the mask's size.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include "baseconvert/kernel_action_common.h"

namespace baseconvert {

inline void SetKernelAction(int number, void (*handler)(int), SignalReturn restorer) {
  KernelAction action = MakeKernelAction(handler, restorer);
  syscall(SYS_rt_sigaction, number, &action, nullptr, restorer, sizeof action.mask);
}

}  // namespace baseconvert
