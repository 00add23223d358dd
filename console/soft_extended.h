// An x87 double-extended value computed in software, for processors without
// the x87 unit: the same format (64-bit significand with an explicit integer
// bit, 15-bit exponent) and the same results bit for bit as the unit under
// the control word 0x1332, for the operations that the layer uses.
//
// Rounding is to nearest, ties to even, at 64 bits. Invalid operations,
// division of a non-zero value by zero and overflow raise EInvalidOp,
// EZeroDivide and EOverflow at the caller's address, as the unit traps on
// them; underflow and inexact results are masked, so tiny results become
// denormals or zero.
#pragma once

#include <cstdint>

#include "console/extended_bits.h"

namespace console {

class SoftExtended {
 public:
  // +0, as a zeroed x87 register.
  constexpr SoftExtended() = default;
  // Exact, as the unit loads an integer.
  explicit SoftExtended(int32_t value) : SoftExtended(static_cast<int64_t>(value)) {}
  explicit SoftExtended(int64_t value);
  explicit SoftExtended(uint64_t value);

  static constexpr SoftExtended FromBits(uint16_t sign_exponent, uint64_t significand) {
    SoftExtended value;
    value.bits_ = {significand, sign_exponent};
    return value;
  }
  constexpr ExtendedBits Bits() const { return bits_; }

  // Flips the sign bit only, NaNs included, as the unit's change of sign does.
  constexpr SoftExtended operator-() const {
    return FromBits(static_cast<uint16_t>(bits_.sign_exponent ^ kExtendedSign), bits_.significand);
  }

  SoftExtended& operator*=(SoftExtended other);
  SoftExtended& operator/=(SoftExtended other);

 private:
  ExtendedBits bits_{0, 0};
};

SoftExtended operator*(SoftExtended a, SoftExtended b);
SoftExtended operator/(SoftExtended a, SoftExtended b);

// Unordered (a NaN) is false for all three; == is quiet for a quiet NaN,
// < and >= raise EInvalidOp for any NaN, and all three for an operand the
// unit does not take (a signalling NaN, an unnormal).
bool operator==(SoftExtended a, SoftExtended b);
bool operator<(SoftExtended a, SoftExtended b);
bool operator>=(SoftExtended a, SoftExtended b);

inline ExtendedBits BitsOf(SoftExtended value) { return value.Bits(); }

template <>
inline SoftExtended MakeExtended<SoftExtended>(uint16_t sign_exponent, uint64_t significand) {
  return SoftExtended::FromBits(sign_exponent, significand);
}

// The value rounded to an integer, to nearest with ties to even; EInvalidOp
// for a NaN or a value whose integer does not fit.
uint64_t RoundToUnsigned(SoftExtended value);

}  // namespace console
