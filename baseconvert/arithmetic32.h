// Signed 32-bit arithmetic as the DOS program does it: products keep their low
// 32 bits and sums wrap around, with no overflow check; only a zero divisor
// stops the program.
#pragma once

#include <cstdint>

namespace baseconvert {

struct QuotientRemainder {
  int32_t quotient;
  int32_t remainder;
};

int32_t Add32(int32_t a, int32_t b);
int32_t Multiply32(int32_t a, int32_t b);
// Quotient truncated toward zero, remainder with the sign of a. A divisor of 0
// stops the program with run-time error 200, located at the call.
QuotientRemainder DivideWithRemainder32(int32_t a, int32_t b);

}  // namespace baseconvert
