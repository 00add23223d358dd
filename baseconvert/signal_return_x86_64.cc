#include "baseconvert/signal_return.h"

// The kernel needs a return path on x86-64, and the C library's own is not
// reachable from here.
extern "C" void BaseconvertSignalReturn();
asm(".pushsection .text\n"
    ".type BaseconvertSignalReturn, @function\n"
    "BaseconvertSignalReturn:\n"
    "  mov $15, %eax\n"  // rt_sigreturn
    "  syscall\n"
    ".popsection\n");

namespace baseconvert {

SignalReturn SignalReturnPath() { return BaseconvertSignalReturn; }

}  // namespace baseconvert
