#include "baseconvert/signal_return.h"

// The kernel makes the return path a handler's return address, and a SPARC
// routine returns 8 bytes past it, behind a call and its delay slot: the
// path starts after two words that are never run.
extern "C" void BaseconvertSignalReturn();
asm(".pushsection .text\n"
    ".align 4\n"
    ".type BaseconvertSignalReturn, @function\n"
    "BaseconvertSignalReturn:\n"
    "  nop\n"
    "  nop\n"
    "  mov 101, %g1\n"  // rt_sigreturn
    "  ta 0x6d\n"       // the 64-bit system call trap
    ".popsection\n");

namespace baseconvert {

SignalReturn SignalReturnPath() { return BaseconvertSignalReturn; }

}  // namespace baseconvert
