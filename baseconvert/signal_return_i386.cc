#include "baseconvert/signal_return.h"

// Without a return path of its own the kernel falls back on the one in the
// vDSO, which a process may lack; this one needs nothing. The actions carry
// no SA_SIGINFO, so the kernel lays out the old frame, which sigreturn takes
// back once the signal's number is off the stack (rt_sigreturn would read
// the saved mask and registers from the wrong place).
extern "C" void BaseconvertSignalReturn();
asm(".pushsection .text\n"
    ".type BaseconvertSignalReturn, @function\n"
    "BaseconvertSignalReturn:\n"
    "  pop %eax\n"        // the signal's number
    "  mov $119, %eax\n"  // sigreturn
    "  int $0x80\n"
    ".popsection\n");

namespace baseconvert {

SignalReturn SignalReturnPath() { return BaseconvertSignalReturn; }

}  // namespace baseconvert
