#include "baseconvert/reserved_signals.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "baseconvert/signal_return.h"
// SetKernelAction: the kernel's own sigaction, in this processor's form.
#include BASECONVERT_KERNEL_ACTION_HEADER

namespace baseconvert {
namespace {

// The kernel numbers its real-time signals from 32; the C library's SIGRTMIN
// starts above the ones it keeps.
constexpr int kKernelFirstRealTime = 32;

}  // namespace

void HandleReservedSignals(void (*handler)(int)) {
  SignalReturn restorer = SignalReturnPath();
  for (int number = kKernelFirstRealTime; number < SIGRTMIN; ++number) {
    SetKernelAction(number, handler, restorer);
  }
}

void SendToSelf(int number) { syscall(SYS_tgkill, getpid(), gettid(), number); }

}  // namespace baseconvert
