// Operands for the tests of the layer's own extended arithmetic: a seeded
// stream of bit patterns, the same on every processor, from every part of
// the format that an operation can meet.
#pragma once

#include <cstdint>
#include <string>

#include "console/extended_bits.h"

namespace console::test_operands {

// splitmix64: small, and the same sequence everywhere.
class OperandStream {
 public:
  explicit OperandStream(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  uint32_t Below(uint32_t limit) { return static_cast<uint32_t>(Next() % limit); }

  // Any pattern: normal values across the exponent range and near its ends,
  // denormals, zeros, infinities, quiet and signalling NaNs, the encodings
  // that the x87 unit refuses, and significands short enough for exact
  // products and ties.
  ExtendedBits Any() {
    uint64_t bits = Next();
    uint16_t sign = (bits & 1) != 0 ? kExtendedSign : uint16_t{0};
    uint64_t significand = Next();
    uint16_t exponent;
    uint32_t kind = Below(100);
    if (kind < 35) {
      exponent = static_cast<uint16_t>(1 + Below(0x7FFE));
      significand |= kExtendedIntegerBit;
    } else if (kind < 50) {
      // Within reach of overflow or of the denormals.
      uint16_t offset = static_cast<uint16_t>(Below(80));
      exponent = (bits & 2) != 0 ? static_cast<uint16_t>(1 + offset)
                                 : static_cast<uint16_t>(0x7FFE - offset);
      significand |= kExtendedIntegerBit;
    } else if (kind < 62) {
      // Near 1, with short significands.
      exponent = static_cast<uint16_t>(kExtendedBias - 40 + Below(80));
      significand = (significand | kExtendedIntegerBit) & ~(~0ULL >> (1 + Below(40)));
    } else if (kind < 72) {
      exponent = 0;
      significand = (significand & ~kExtendedIntegerBit) >> Below(64);
    } else if (kind < 77) {
      exponent = 0;
      significand = 0;
    } else if (kind < 82) {
      exponent = kExtendedExponentMask;
      significand = kExtendedIntegerBit;
    } else if (kind < 87) {
      exponent = kExtendedExponentMask;
      significand |= kExtendedIntegerBit | 0x4000000000000000ULL;  // quiet NaN
    } else if (kind < 90) {
      exponent = kExtendedExponentMask;
      significand = (significand | kExtendedIntegerBit) & ~0x4000000000000000ULL;
      if (significand == kExtendedIntegerBit) significand |= 1;  // signalling NaN
    } else if (kind < 94) {
      // Unnormals, pseudo-infinities and pseudo-NaNs.
      exponent = static_cast<uint16_t>((bits & 2) != 0 ? kExtendedExponentMask : 1 + Below(0x7FFE));
      significand &= ~kExtendedIntegerBit;
    } else if (kind < 96) {
      exponent = 0;
      significand |= kExtendedIntegerBit;  // pseudo-denormal
    } else {
      // An integer as the programs make them, up to the largest share
      // numerator, 100 times a signed 32-bit count.
      return Integer(static_cast<int64_t>(Below(2147483647u)) * ((bits & 2) != 0 ? 100 : 1),
                     sign != 0);
    }
    return {significand, static_cast<uint16_t>(sign | exponent)};
  }

  // The exact pattern of a non-zero integer's magnitude with a sign.
  static ExtendedBits Integer(int64_t magnitude, bool negative) {
    uint64_t m = static_cast<uint64_t>(magnitude);
    if (m == 0) return {0, 0};
    int shift = __builtin_clzll(m);
    return {m << shift,
            static_cast<uint16_t>((negative ? kExtendedSign : 0) | (kExtendedBias + 63 - shift))};
  }

 private:
  uint64_t state_;
};

// Whether the unit can give the pattern as a result: it never makes
// unnormals, pseudo-denormals, pseudo-infinities or pseudo-NaNs, so neither
// can the values that the programs write.
inline bool IsCanonical(ExtendedBits bits) {
  bool integer_bit = (bits.significand & kExtendedIntegerBit) != 0;
  return (bits.sign_exponent & kExtendedExponentMask) == 0 ? !integer_bit : integer_bit;
}

// Folds results into one number that can be compared across processors.
class Digest {
 public:
  void Add(uint64_t value) {
    for (int i = 0; i < 8; ++i) {
      hash_ = (hash_ ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001B3ULL;
    }
  }
  void Add(ExtendedBits bits) {
    Add(bits.significand);
    Add(bits.sign_exponent);
  }
  void Add(const std::string& text) {
    for (char c : text) Add(static_cast<uint64_t>(static_cast<unsigned char>(c)));
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ULL;
};

}  // namespace console::test_operands
