// The kernel's own form of sigaction on MIPS, of both widths: the flags come
// first, the mask has 128 bits, and there is no restorer.
#pragma once

#include <cstdint>

#include "baseconvert/signal_return.h"

namespace baseconvert {

struct KernelAction {
  unsigned int flags;
  void (*handler)(int);
  uint64_t mask[2];
};
inline constexpr unsigned long kResetHand = 0x80000000;  // SA_RESETHAND
inline constexpr unsigned long kRestorer = 0;            // none

inline KernelAction MakeKernelAction(void (*handler)(int), unsigned long flags, SignalReturn) {
  return {static_cast<unsigned int>(flags), handler, {0, 0}};
}

}  // namespace baseconvert
