#include "baseconvert/signal_return.h"

// Without a return path of its own the kernel falls back on the one in the
// vDSO, which a process may lack; this one needs nothing.
extern "C" void BaseconvertSignalReturn();
asm(".pushsection .text\n"
    ".type BaseconvertSignalReturn, @function\n"
    "BaseconvertSignalReturn:\n"
    "  mov $173, %eax\n"  // rt_sigreturn
    "  int $0x80\n"
    ".popsection\n");

namespace baseconvert {

SignalReturn SignalReturnPath() { return BaseconvertSignalReturn; }

}  // namespace baseconvert
