#include "baseconvert/reserved_signals.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "baseconvert/signal_return.h"
// KernelAction and MakeKernelAction: most processors share one form.
#include BASECONVERT_KERNEL_ACTION_HEADER

namespace baseconvert {
namespace {

// The kernel numbers its real-time signals from 32; the C library's SIGRTMIN
// starts above the ones it keeps.
constexpr int kKernelFirstRealTime = 32;

}  // namespace

void HandleReservedSignals(void (*handler)(int)) {
  SignalReturn restorer = SignalReturnPath();
  unsigned long flags = kResetHand | (restorer != nullptr ? kRestorer : 0);
  for (int number = kKernelFirstRealTime; number < SIGRTMIN; ++number) {
    KernelAction action = MakeKernelAction(handler, flags, restorer);
    syscall(SYS_rt_sigaction, number, &action, nullptr, sizeof action.mask);
  }
}

void SendToSelf(int number) { syscall(SYS_tgkill, getpid(), gettid(), number); }

}  // namespace baseconvert
