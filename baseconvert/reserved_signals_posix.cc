#include "baseconvert/reserved_signals.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace baseconvert {
namespace {

#if defined(__linux__) && defined(__x86_64__)

// The kernel numbers its real-time signals from 32; the C library's SIGRTMIN
// starts above the ones it keeps.
constexpr int kKernelFirstRealTime = 32;

// The kernel's own form of sigaction, which the C library's wrapper would
// refuse for these signals.
struct KernelAction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  unsigned long mask;
};
constexpr unsigned long kResetHand = 0x80000000;  // SA_RESETHAND
constexpr unsigned long kRestorer = 0x04000000;   // SA_RESTORER

// Where a handler returns to: the kernel needs it on x86-64, and the C
// library's own is not reachable from here.
extern "C" void BaseconvertSignalReturn();
asm(".pushsection .text\n"
    ".type BaseconvertSignalReturn, @function\n"
    "BaseconvertSignalReturn:\n"
    "  mov $15, %eax\n"  // rt_sigreturn
    "  syscall\n"
    ".popsection\n");

#endif

}  // namespace

void HandleReservedSignals(void (*handler)(int)) {
#if defined(__linux__) && defined(__x86_64__)
  for (int number = kKernelFirstRealTime; number < SIGRTMIN; ++number) {
    KernelAction action{handler, kResetHand | kRestorer, BaseconvertSignalReturn, 0};
    syscall(SYS_rt_sigaction, number, &action, nullptr, sizeof action.mask);
  }
#else
  (void)handler;
#endif
}

void SendToSelf(int number) { syscall(SYS_tgkill, getpid(), gettid(), number); }

}  // namespace baseconvert
