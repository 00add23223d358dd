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
// refuse for these signals; the same on each processor built for.
struct KernelAction {
  void (*handler)(int);
  unsigned long flags;
  SignalReturn restorer;
  uint64_t mask;
};
constexpr unsigned long kResetHand = 0x80000000;  // SA_RESETHAND
constexpr unsigned long kRestorer = 0x04000000;   // SA_RESTORER

}  // namespace

void HandleReservedSignals(void (*handler)(int)) {
  SignalReturn restorer = SignalReturnPath();
  unsigned long flags = kResetHand | (restorer != nullptr ? kRestorer : 0);
  for (int number = kKernelFirstRealTime; number < SIGRTMIN; ++number) {
    KernelAction action{handler, flags, restorer, 0};
    syscall(SYS_rt_sigaction, number, &action, nullptr, sizeof action.mask);
  }
}

void SendToSelf(int number) { syscall(SYS_tgkill, getpid(), gettid(), number); }

}  // namespace baseconvert
