#include "baseconvert/reserved_signals.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

#include "baseconvert/signal_return.h"

namespace baseconvert {
namespace {

// The kernel numbers its real-time signals from 32; the C library's SIGRTMIN
// starts above the ones it keeps.
constexpr int kKernelFirstRealTime = 32;

// The kernel's own form of sigaction, which the C library's wrapper would
// refuse for these signals; its flags are the C library's. PA-RISC's has no
// restorer.
struct KernelAction {
  void (*handler)(int);
  unsigned long flags;
#ifndef __hppa__
  SignalReturn restorer;
#endif
  uint64_t mask;
};
constexpr unsigned long kRestorer = 0x04000000;  // SA_RESTORER

}  // namespace

void HandleReservedSignals(void (*handler)(int)) {
  SignalReturn restorer = SignalReturnPath();
  unsigned long flags = SA_RESETHAND | (restorer != nullptr ? kRestorer : 0);
  for (int number = kKernelFirstRealTime; number < SIGRTMIN; ++number) {
    KernelAction action{};
    action.handler = handler;
    action.flags = flags;
#ifndef __hppa__
    action.restorer = restorer;
#endif
#ifdef __sparc__
    // SPARC's takes the return path from an argument, before the mask's size.
    syscall(SYS_rt_sigaction, number, &action, nullptr, restorer, sizeof action.mask);
#else
    syscall(SYS_rt_sigaction, number, &action, nullptr, sizeof action.mask);
#endif
  }
}

void SendToSelf(int number) { syscall(SYS_tgkill, getpid(), gettid(), number); }

}  // namespace baseconvert
