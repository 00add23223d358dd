#include "console/soft_extended.h"

#include "console/checks.h"
#include "console/failures.h"
#include "console/floating_point.h"

namespace console {
namespace {

constexpr uint64_t kQuietBit = 0x4000000000000000ULL;
constexpr int kMaxBiased = kExtendedExponentMask;  // all ones: infinities and NaNs
constexpr int kDenormalExponent = 1 - kExtendedBias;

// Whether the control word that start-up loads into the x87 unit masks an
// exception; this arithmetic follows the same word where there is no unit.
constexpr bool Masked(int bit) { return (platform::kFloatControlWord >> bit & 1) != 0; }

enum class Kind { kZero, kFinite, kInfinity, kQuietNan, kInvalid };

// A finite value is significand × 2^(exponent - 63); the significand of a
// normalised one has its top bit set.
struct Unpacked {
  Kind kind;
  bool negative;
  int exponent;
  uint64_t significand;
};

// What the unit makes of a register's bits. An exponent of 0 weighs as 1
// whatever the integer bit (denormals, and pseudo-denormals, which the unit
// still takes); a non-zero exponent without the integer bit (unnormals,
// pseudo-infinities, pseudo-NaNs) and a signalling NaN are invalid operands.
Unpacked Unpack(SoftExtended value) {
  ExtendedBits bits = value.Bits();
  int biased = bits.sign_exponent & kExtendedExponentMask;
  Unpacked u{Kind::kFinite, (bits.sign_exponent & kExtendedSign) != 0, biased - kExtendedBias,
             bits.significand};
  bool integer_bit = (bits.significand & kExtendedIntegerBit) != 0;
  if (biased == kMaxBiased) {
    if (!integer_bit) {
      u.kind = Kind::kInvalid;
    } else if (bits.significand == kExtendedIntegerBit) {
      u.kind = Kind::kInfinity;
    } else {
      u.kind = (bits.significand & kQuietBit) != 0 ? Kind::kQuietNan : Kind::kInvalid;
    }
  } else if (biased == 0) {
    u.exponent = kDenormalExponent;
    if (bits.significand == 0) u.kind = Kind::kZero;
  } else if (!integer_bit) {
    u.kind = Kind::kInvalid;
  }
  if (u.kind == Kind::kFinite) {
    int shift = __builtin_clzll(u.significand);
    u.significand <<= shift;
    u.exponent -= shift;
  }
  return u;
}

SoftExtended Signed(bool negative, uint16_t biased, uint64_t significand) {
  return SoftExtended::FromBits(static_cast<uint16_t>(biased | (negative ? kExtendedSign : 0)),
                                significand);
}

SoftExtended Zero(bool negative) { return Signed(negative, 0, 0); }
SoftExtended Infinity(bool negative) {
  return Signed(negative, kExtendedExponentMask, kExtendedIntegerBit);
}

static_assert(!Masked(0) && !Masked(2) && !Masked(3),
              "invalid operation, zero divide and overflow raise their failures");

// Out of line, so that the address is the one given: the arithmetic's
// caller, as the unit names the instruction that trapped.
[[noreturn]] __attribute__((noinline)) void Raise(int32_t index, const void* address) {
  RaiseFailure(index, address);
}

// Fails on an operand that the unit refuses; true when either is a quiet NaN.
bool IsNan(const Unpacked& x, const Unpacked& y, const void* address) {
  if (x.kind == Kind::kInvalid || y.kind == Kind::kInvalid) Raise(kFailureInvalidOp, address);
  return x.kind == Kind::kQuietNan || y.kind == Kind::kQuietNan;
}

// A quiet NaN operand is the result. Of two the unit keeps the one with the
// larger significand, and of two with the same significand the positive one.
SoftExtended NanOf(const Unpacked& x, const Unpacked& y, SoftExtended a, SoftExtended b) {
  if (x.kind != y.kind) return x.kind == Kind::kQuietNan ? a : b;
  if (x.significand != y.significand) return x.significand > y.significand ? a : b;
  return x.negative ? b : a;
}

struct Wide {
  uint64_t high;
  uint64_t low;
};

// 64 × 64 → 128 bits from 32-bit halves, as not every compiler has a
// 128-bit integer.
Wide MultiplyWide(uint64_t a, uint64_t b) {
  uint64_t a_low = a & 0xFFFFFFFF;
  uint64_t a_high = a >> 32;
  uint64_t b_low = b & 0xFFFFFFFF;
  uint64_t b_high = b >> 32;
  uint64_t low_low = a_low * b_low;
  uint64_t high_low = a_high * b_low;
  uint64_t low_high = a_low * b_high;
  uint64_t high_high = a_high * b_high;
  uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFF) + (low_high & 0xFFFFFFFF);
  return {high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xFFFFFFFF)};
}

// Shifts right by `shift` bits, folding what falls out into the lowest bit,
// so that rounding still sees that the value was not exact.
Wide ShiftRightSticky(Wide w, int shift) {
  if (shift >= 128) return {0, (w.high | w.low) != 0 ? 1u : 0u};
  if (shift >= 64) {
    bool lost = w.low != 0 || (shift > 64 && (w.high << (128 - shift)) != 0);
    return {0, (shift == 64 ? w.high : w.high >> (shift - 64)) | (lost ? 1u : 0u)};
  }
  if (shift == 0) return w;
  bool lost = (w.low << (64 - shift)) != 0;
  return {w.high >> shift, (w.low >> shift) | (w.high << (64 - shift)) | (lost ? 1u : 0u)};
}

static_assert((platform::kFloatControlWord >> 8 & 3) == 3, "64-bit significand");
static_assert((platform::kFloatControlWord >> 10 & 3) == 0, "round to nearest, ties to even");

// The high half rounded to nearest, ties to even, by the low half: its top
// bit is the rounding bit, the rest sticky. `carried` when the high half
// wrapped past its largest value to 0.
uint64_t RoundToNearestEven(Wide w, bool& carried) {
  bool half = (w.low & kExtendedIntegerBit) != 0;
  bool rest = (w.low << 1) != 0;
  uint64_t rounded = w.high;
  if (half && (rest || (rounded & 1) != 0)) ++rounded;
  carried = rounded == 0 && w.high != 0;
  return rounded;
}

static_assert(Masked(1) && Masked(4) && Masked(5),
              "denormal operands, underflow and inexact results pass");

// The exact value high:low × 2^(exponent - 63 - 64), whose top bit is set,
// rounded to nearest even at 64 bits (or at the denormals' fixed place) and
// packed; EOverflow when it lies beyond the largest finite value.
SoftExtended Round(bool negative, int exponent, Wide w, const void* address) {
  int biased = exponent + kExtendedBias;
  if (biased < 1) {
    w = ShiftRightSticky(w, 1 - biased);
    biased = 0;
  }
  bool carried = false;
  uint64_t significand = RoundToNearestEven(w, carried);
  if (carried) {
    significand = kExtendedIntegerBit;
    ++biased;
  } else if (biased == 0 && significand == kExtendedIntegerBit) {
    biased = 1;  // a denormal rounded up to the smallest normal value
  }
  if (biased >= kMaxBiased) Raise(kFailureOverflow, address);
  return Signed(negative, static_cast<uint16_t>(biased), significand);
}

SoftExtended FromMagnitude(bool negative, uint64_t magnitude) {
  if (magnitude == 0) return Zero(false);
  int shift = __builtin_clzll(magnitude);
  return Signed(negative, static_cast<uint16_t>(kExtendedBias + 63 - shift), magnitude << shift);
}

__attribute__((noinline)) SoftExtended Multiply(SoftExtended a, SoftExtended b,
                                                const void* address) {
  Unpacked x = Unpack(a);
  Unpacked y = Unpack(b);
  bool negative = x.negative != y.negative;
  if (IsNan(x, y, address)) return NanOf(x, y, a, b);
  if ((x.kind == Kind::kInfinity && y.kind == Kind::kZero) ||
      (x.kind == Kind::kZero && y.kind == Kind::kInfinity)) {
    Raise(kFailureInvalidOp, address);
  }
  if (x.kind == Kind::kInfinity || y.kind == Kind::kInfinity) return Infinity(negative);
  if (x.kind == Kind::kZero || y.kind == Kind::kZero) return Zero(negative);
  Wide product = MultiplyWide(x.significand, y.significand);
  int exponent = x.exponent + y.exponent + 1;
  if ((product.high & kExtendedIntegerBit) == 0) {
    product = {product.high << 1 | product.low >> 63, product.low << 1};
    --exponent;
  }
  return Round(negative, exponent, product, address);
}

// Restoring division, one quotient bit at a time: 64 bits, then the
// rounding bit, and whether anything remains.
Wide DivideSignificands(uint64_t dividend, uint64_t divisor, int& exponent) {
  uint64_t remainder = dividend;
  bool top = false;  // bit 64 of the remainder
  if (remainder < divisor) {
    top = true;  // both have their top bit set, so twice the dividend exceeds 2^64
    remainder <<= 1;
    --exponent;
  }
  uint64_t quotient = 0;
  bool rounding_bit = false;
  for (int i = 0; i < 65; ++i) {
    bool bit = top || remainder >= divisor;
    if (bit) remainder -= divisor;
    if (i < 64) {
      quotient = quotient << 1 | (bit ? 1u : 0u);
    } else {
      rounding_bit = bit;
    }
    top = (remainder & kExtendedIntegerBit) != 0;
    remainder <<= 1;
  }
  bool rest = top || remainder != 0;
  return {quotient, (rounding_bit ? kExtendedIntegerBit : 0) | (rest ? 1u : 0u)};
}

__attribute__((noinline)) SoftExtended Divide(SoftExtended a, SoftExtended b, const void* address) {
  Unpacked x = Unpack(a);
  Unpacked y = Unpack(b);
  bool negative = x.negative != y.negative;
  if (IsNan(x, y, address)) return NanOf(x, y, a, b);
  if (x.kind == y.kind && (x.kind == Kind::kZero || x.kind == Kind::kInfinity)) {
    Raise(kFailureInvalidOp, address);  // 0/0 and ∞/∞
  }
  if (x.kind == Kind::kInfinity || y.kind == Kind::kZero) {
    if (x.kind == Kind::kFinite) Raise(kFailureZeroDivide, address);
    return Infinity(negative);  // ∞/0 is ∞ without a zero divide
  }
  if (x.kind == Kind::kZero || y.kind == Kind::kInfinity) return Zero(negative);
  int exponent = x.exponent - y.exponent;
  Wide quotient = DivideSignificands(x.significand, y.significand, exponent);
  return Round(negative, exponent, quotient, address);
}

// -1, 0 or 1 for less, equal or greater; 2 for unordered.
int Compare(SoftExtended a, SoftExtended b, bool quiet, const void* address) {
  Unpacked x = Unpack(a);
  Unpacked y = Unpack(b);
  if (IsNan(x, y, address)) {
    if (!quiet) Raise(kFailureInvalidOp, address);
    return 2;
  }
  if (x.kind == Kind::kZero && y.kind == Kind::kZero) return 0;  // -0 equals +0
  // The magnitude's order: infinities above every finite value, zero below.
  auto key = [](const Unpacked& u) -> Wide {
    if (u.kind == Kind::kZero) return {0, 0};
    if (u.kind == Kind::kInfinity) return {UINT64_MAX, UINT64_MAX};
    return {static_cast<uint64_t>(u.exponent - kDenormalExponent + 64) + 1, u.significand};
  };
  Wide p = key(x);
  Wide q = key(y);
  int order = p.high != q.high ? (p.high < q.high ? -1 : 1)
              : p.low != q.low ? (p.low < q.low ? -1 : 1)
                               : 0;
  if (x.negative != y.negative) return x.negative ? -1 : 1;
  return x.negative ? -order : order;
}

}  // namespace

SoftExtended::SoftExtended(int64_t value)
    : SoftExtended(FromMagnitude(value < 0, value < 0 ? 0 - static_cast<uint64_t>(value)
                                                      : static_cast<uint64_t>(value))) {}

SoftExtended::SoftExtended(uint64_t value) : SoftExtended(FromMagnitude(false, value)) {}

SoftExtended& SoftExtended::operator*=(SoftExtended other) {
  *this = Multiply(*this, other, __builtin_return_address(0));
  return *this;
}

SoftExtended& SoftExtended::operator/=(SoftExtended other) {
  *this = Divide(*this, other, __builtin_return_address(0));
  return *this;
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
  return Multiply(a, b, __builtin_return_address(0));
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  return Divide(a, b, __builtin_return_address(0));
}

bool operator==(SoftExtended a, SoftExtended b) {
  return Compare(a, b, true, __builtin_return_address(0)) == 0;
}

bool operator<(SoftExtended a, SoftExtended b) {
  return Compare(a, b, false, __builtin_return_address(0)) == -1;
}

bool operator>=(SoftExtended a, SoftExtended b) {
  int order = Compare(a, b, false, __builtin_return_address(0));
  return order == 0 || order == 1;
}

uint64_t RoundToUnsigned(SoftExtended value) {
  const void* address = __builtin_return_address(0);
  Unpacked u = Unpack(value);
  if (u.kind == Kind::kZero) return 0;
  if (u.kind != Kind::kFinite || u.exponent > 63) Raise(kFailureInvalidOp, address);
  // Here the significand's top bit weighs 2^exponent, at most 2^63.
  int shift = 63 - u.exponent;
  bool carried = false;
  uint64_t integer = RoundToNearestEven(ShiftRightSticky({u.significand, 0}, shift), carried);
  if (carried) Raise(kFailureInvalidOp, address);  // rounded up to 2^64
  if (u.negative && integer != 0) Raise(kFailureInvalidOp, address);
  return integer;
}

}  // namespace console
