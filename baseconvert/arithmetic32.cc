/*
 * Sums and products go through unsigned arithmetic, where overflow wraps instead of being
 * undefined, and division deals with divisors 0 and -1 before it reaches the built-in operators.
 */
#include "baseconvert/arithmetic32.h"

#include "baseconvert/runtime_error.h"

namespace baseconvert {

int32_t Add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t Multiply32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Inlined, the return address would be that of an outer caller.
[[gnu::noinline]] QuotientRemainder DivideWithRemainder32(int32_t a, int32_t b) {
  if (b == 0) StopWithRuntimeError(kErrorDivisionByZero, __builtin_return_address(0));
  // -2147483648 / -1 would trap; its quotient wraps to itself.
  if (b == -1) return {static_cast<int32_t>(0u - static_cast<uint32_t>(a)), 0};
  return {a / b, a % b};
}

}  // namespace baseconvert
