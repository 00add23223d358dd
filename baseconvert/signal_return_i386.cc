#include "baseconvert/signal_return.h"

// Without a return path of its own the kernel falls back on the one in the
// vDSO, which a process may lack; this one needs nothing. A handler set
// without SA_SIGINFO gets the kernel's old signal frame on i386, whose return
// is sigreturn with the signal number taken off the stack first, not
// rt_sigreturn: that one would read a frame that is not there.
extern "C" void BaseconvertSignalReturn();
asm(".pushsection .text\n"
    ".type BaseconvertSignalReturn, @function\n"
    "BaseconvertSignalReturn:\n"
    "  pop %eax\n"        // the signal number
    "  mov $119, %eax\n"  // sigreturn
    "  int $0x80\n"
    ".popsection\n");

namespace baseconvert {

SignalReturn SignalReturnPath() { return BaseconvertSignalReturn; }

}  // namespace baseconvert
