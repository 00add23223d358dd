#include "baseconvert/reserved_signals.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "baseconvert/signal_return.h"

namespace baseconvert {
namespace {

// The kernel numbers its real-time signals from 32; the C library's SIGRTMIN
// starts above the ones it keeps.
constexpr int kKernelFirstRealTime = 32;

// The kernel's own form of sigaction, which the C library's wrapper would
// refuse for these signals; its flags are the C library's. RISC-V's and
// PA-RISC's have no field for a return path.
struct KernelAction {
  void (*handler)(int);
  unsigned long flags;
#if !defined(__riscv) && !defined(__hppa__)
  SignalReturn restorer;
#endif
  // 64 signals in longs, as the kernel's sigset_t: a 32-bit processor
  // aligns it to a long, not to 8 bytes.
  unsigned long mask[8 / sizeof(unsigned long)];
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
#if !defined(__riscv) && !defined(__hppa__)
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
