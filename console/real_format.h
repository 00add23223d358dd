// The text of FormatReal for any type with the extended format and the
// operations of console::Extended (extended.h): FormatReal itself runs it on
// console::Extended; tests run it on the layer's own extended class as well,
// to compare both on x86.
#pragma once

#include <cstdint>
#include <cstring>

#include "console/extended.h"
#include "console/extended_bits.h"

namespace console::detail {

inline constexpr int kMaxDecimals = 216;
inline constexpr int kMaxFixedExponent = 35;
inline constexpr int kDigitCount = 18;
inline constexpr uint64_t kCarryLimit = 1000000000000000000ULL;  // 10^18
inline constexpr uint64_t kDigitScale = 100000000000000000ULL;   // 10^17

// The unbiased binary exponent b with 2^b <= m < 2^(b+1), m > 0.
template <class Real>
int BinaryExponent(Real magnitude) {
  ExtendedBits bits = BitsOf(magnitude);
  int biased = bits.sign_exponent & kExtendedExponentMask;
  int leading = __builtin_clzll(bits.significand);  // denormals lack the top bit
  return (biased == 0 ? 1 : biased) - kExtendedBias - leading;
}

// 10^(2^j) for j from 0 to 12, each rounded once from its exact value to
// the nearest extended value. Squaring 10 instead would double the rounding
// error with every step and spoil the last digits of values with exponents
// in the thousands.
inline constexpr ExtendedBits kPowersOfTen[] = {
    {0xA000000000000000ULL, 0x4002}, {0xC800000000000000ULL, 0x4005},
    {0x9C40000000000000ULL, 0x400C}, {0xBEBC200000000000ULL, 0x4019},
    {0x8E1BC9BF04000000ULL, 0x4034}, {0x9DC5ADA82B70B59EULL, 0x4069},
    {0xC2781F49FFCFA6D5ULL, 0x40D3}, {0x93BA47C980E98CE0ULL, 0x41A8},
    {0xAA7EEBFB9DF9DE8EULL, 0x4351}, {0xE319A0AEA60E91C7ULL, 0x46A3},
    {0xC976758681750C17ULL, 0x4D48}, {0x9E8B3B5DC53D5DE5ULL, 0x5A92},
    {0xC46052028A20979BULL, 0x7525},
};

// 10^k for 0 <= k <= 4932, from at most 13 of those factors.
template <class Real>
Real PowerOfTen(int k) {
  Real result(1);
  for (int j = 0; k > 0; ++j, k >>= 1) {
    if (k & 1) {
      result *= MakeExtended<Real>(kPowersOfTen[j].sign_exponent, kPowersOfTen[j].significand);
    }
  }
  return result;
}

// Multiplies by 10^k in steps that stay inside the extended range.
template <class Real>
Real ScaleUp(Real magnitude, int k) {
  while (k > 4000) {
    magnitude *= PowerOfTen<Real>(4000);
    k -= 4000;
  }
  return magnitude * PowerOfTen<Real>(k);
}

// Brings a non-zero magnitude into [1, 16) and returns the decimal exponent
// taken out; magnitudes from 1 to 10 stay as they are.
template <class Real>
int ScaleToUnit(Real& magnitude, bool scale_small) {
  int exponent = 0;
  while (scale_small && magnitude < Real(1)) {
    // floor(b × 19728 / 65536), as above 10; division would round toward 0.
    int k = (BinaryExponent(magnitude) * 19728) >> 16;  // k < 0
    magnitude = ScaleUp(magnitude, -k);
    exponent += k;
  }
  if (magnitude >= Real(10)) {
    for (;;) {
      int k = BinaryExponent(magnitude) * 19728 / 65536;
      if (k == 0) break;
      magnitude /= PowerOfTen<Real>(k);
      exponent += k;
    }
  }
  return exponent;
}

// m × 10^17 rounded to an integer: the carry digit and the 18 digits.
template <class Real>
uint64_t Scaled(Real magnitude) {
  return RoundToUnsigned(magnitude * Real(kDigitScale));
}

// digits[0] is the carry digit, digits[1..18] the 18 digits of m × 10^17,
// rounded half away from zero after the `wanted`-th of the 18.
void DigitString(uint64_t scaled, int wanted, char digits[kDigitCount + 1]);

// Digit i of the digit string, counting the 18 from 1 and zeros beyond them.
inline char DigitAt(const char digits[kDigitCount + 1], int i) {
  return i <= kDigitCount ? digits[i] : '0';
}

// "Nan", "+Inf" or "-Inf"; returns the length.
int NotFiniteText(ExtendedBits bits, char* out);

// The scientific text's sign place, digits and exponent, from the digit
// string of a magnitude scaled into [1, 16) by `exponent`.
int ScientificText(const char digits[kDigitCount + 1], int significant, int exponent, bool negative,
                   char* out);

// The fixed-point text's sign, integer digits, point and decimals.
int FixedText(const char digits[kDigitCount + 1], int exponent, int32_t decimals, bool negative,
              char* out);

// The number of significant digits that scientific text shows in `width`.
int SignificantDigits(int32_t width);

template <class Real>
int FormatScientific(Real magnitude, bool negative, int32_t width, char* out) {
  int significant = SignificantDigits(width);
  int exponent = magnitude == Real(0) ? 0 : ScaleToUnit(magnitude, true);
  char digits[kDigitCount + 1];
  // A magnitude scaled to 10 or more has its carry digit set before any
  // rounding; that digit is then the first one shown, so the rounding falls
  // after one digit fewer of the 18, the last one shown.
  uint64_t scaled = Scaled(magnitude);
  DigitString(scaled, scaled >= kCarryLimit ? significant - 1 : significant, digits);
  return ScientificText(digits, significant, exponent, negative, out);
}

template <class Real>
int FormatRealOf(Real value, int32_t width, int32_t decimals, char* out) {
  ExtendedBits bits = BitsOf(value);
  bool negative = (bits.sign_exponent & kExtendedSign) != 0;
  if ((bits.sign_exponent & kExtendedExponentMask) == kExtendedExponentMask) {
    return NotFiniteText(bits, out);
  }
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  Real magnitude = negative ? -value : value;
  if (decimals < 0) return FormatScientific(magnitude, negative, width, out);
  Real scaled = magnitude;
  int exponent = ScaleToUnit(scaled, false);
  if (exponent > kMaxFixedExponent) return FormatScientific(magnitude, negative, width, out);

  char digits[kDigitCount + 1];
  DigitString(Scaled(scaled), exponent + 1 + decimals, digits);
  return FixedText(digits, exponent, decimals, negative, out);
}

}  // namespace console::detail
