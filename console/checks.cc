/*
 * Turns a failed check into a thrown failure, pairing a fixed failure index with the caller's
 * return address.
 */
#include "console/checks.h"

#include "console/failures.h"

namespace console {

// Each thread has its own code, so CheckIO never raises another thread's error.
constinit thread_local int32_t PendingIOError [[gnu::tls_model("local-exec")]] = 0;

void RaiseFailure(int32_t index, const void* address) { ThrowFailure(index, address); }

// Inlined, level 0 would give the enclosing routine's return address, not the check's.
__attribute__((noinline)) void RaiseIntOverflow() {
  RaiseFailure(kFailureIntOverflow, __builtin_return_address(0));
}

__attribute__((noinline)) void RaiseRangeError() {
  RaiseFailure(kFailureRange, __builtin_return_address(0));
}

__attribute__((noinline)) void RaiseIOError() {
  RaiseFailure(kFailureIO, __builtin_return_address(0));
}

__attribute__((noinline)) void RaiseInvalidOp() {
  RaiseFailure(kFailureInvalidOp, __builtin_return_address(0));
}

}  // namespace console
