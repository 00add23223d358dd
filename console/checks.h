// Run-time checks, and PendingIOError, the I/O error code that CheckIO reads.
//
// On the normal path each check costs one test inline; a failed check raises
// its failure at the code address right after the check, in the routine that
// made it. They are inlined in every build, so that each check has a call of
// its own to name.
#pragma once

#include <cstdint>

namespace console {

// The I/O error code of the last failed operation; 0 when none is pending.
// The text channels set it and return normally; CheckIO, after the whole
// statement, raises it as an EInOutError, which clears it. The layer is
// linked into the programs themselves, which lets every check reach it with
// a single load.
extern constinit thread_local int32_t PendingIOError [[gnu::tls_model("local-exec")]];

// Builds the failure object for `index` and raises it at `address`.
[[noreturn]] void RaiseFailure(int32_t index, const void* address);

// Out of line, so that the return address names the failing check's caller.
[[noreturn]] void RaiseIntOverflow();
[[noreturn]] void RaiseRangeError();
[[noreturn]] void RaiseIOError();
[[noreturn]] void RaiseInvalidOp();

[[gnu::always_inline]] inline int32_t CheckedAdd(int32_t a, int32_t b) {
  int32_t sum;
  if (__builtin_add_overflow(a, b, &sum)) [[unlikely]] RaiseIntOverflow();
  return sum;
}

[[gnu::always_inline]] inline int32_t CheckedMultiply(int32_t a, int32_t b) {
  int32_t product;
  if (__builtin_mul_overflow(a, b, &product)) [[unlikely]] RaiseIntOverflow();
  return product;
}

[[gnu::always_inline]] inline int32_t CheckRange(int32_t value, int32_t low, int32_t high) {
  if (value < low || value > high) [[unlikely]] RaiseRangeError();
  return value;
}

[[gnu::always_inline]] inline void CheckIO() {
  if (PendingIOError != 0) [[unlikely]] RaiseIOError();
}

}  // namespace console
