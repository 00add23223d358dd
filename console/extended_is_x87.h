// Chooses the extended type on x86: the x87 unit's own double-extended long
// double, computed by the unit under the control word that start-up loads.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "console/checks.h"
#include "console/extended_bits.h"

namespace console {

using Extended = long double;
static_assert(std::numeric_limits<long double>::digits == 64, "x87 double-extended long double");

// The register's ten bytes lie at the start of the value, low byte first.
inline ExtendedBits BitsOf(long double value) {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&value) + 8, 2);
  return bits;
}

template <>
inline long double MakeExtended<long double>(uint16_t sign_exponent, uint64_t significand) {
  long double value = 0.0L;
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &sign_exponent, 2);
  return value;
}

// Rounded by the unit, to nearest with ties to even under the control word.
// The unit converts to signed integers only, so a negative integer would
// come back as its two's complement; a NaN, or an integer of 2^64 or more,
// is no uint64_t at all: each fails, as in the layer's own class.
inline uint64_t RoundToUnsigned(long double value) {
  long double integer = __builtin_rintl(value);
  if (!(integer >= 0 && integer < 0x1p64L)) RaiseInvalidOp();
  return static_cast<uint64_t>(integer);
}

}  // namespace console
