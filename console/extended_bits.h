// The fields of an x87 double-extended value, as plain integers: a sign bit
// and a 15-bit biased exponent in one 16-bit word, and a 64-bit significand
// whose top bit is the explicit integer bit.
#pragma once

#include <cstdint>

namespace console {

struct ExtendedBits {
  uint64_t significand;
  uint16_t sign_exponent;
};

inline constexpr uint16_t kExtendedSign = 0x8000;
inline constexpr uint16_t kExtendedExponentMask = 0x7FFF;
inline constexpr int kExtendedBias = 16383;
inline constexpr uint64_t kExtendedIntegerBit = 0x8000000000000000ULL;

// The value of an extended type with these fields; each type defines its own.
template <class Real>
Real MakeExtended(uint16_t sign_exponent, uint64_t significand);

}  // namespace console
