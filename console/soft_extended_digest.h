// What the tests of the layer's own extended arithmetic compare: results
// with the failures that stand in their place, and a digest of many seeded
// operations, which the x87 unit and the layer's class must both reproduce on
// whichever processor the tests run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "console/extended_operands.h"
#include "console/failures.h"
#include "console/number_format.h"
#include "console/real_format.h"
#include "console/soft_extended.h"

namespace console::test_operands {

// A result, or the failure class that stands in its place.
struct Outcome {
  std::string failure;
  ExtendedBits bits{0, 0};
  std::string text;
};

inline bool operator==(const Outcome& a, const Outcome& b) {
  if (a.failure != b.failure) return false;
  if (!a.failure.empty()) return true;
  return a.bits.significand == b.bits.significand && a.bits.sign_exponent == b.bits.sign_exponent &&
         a.text == b.text;
}

inline void PrintTo(const Outcome& o, std::ostream* out) {
  char buffer[64];
  snprintf(buffer, sizeof(buffer), "%04X %016llX", o.bits.sign_exponent,
           static_cast<unsigned long long>(o.bits.significand));
  *out << (o.failure.empty() ? std::string(buffer) + " " + o.text : o.failure);
}

// What the comparisons give (<, >= and == as the layer writes them), or
// the failure.
struct Comparison {
  std::string failure;
  bool less = false;
  bool at_least = false;
  bool equal = false;
};

inline bool operator==(const Comparison& a, const Comparison& b) {
  if (a.failure != b.failure) return false;
  return !a.failure.empty() || (a.less == b.less && a.at_least == b.at_least && a.equal == b.equal);
}

inline void PrintTo(const Comparison& c, std::ostream* out) {
  *out << (c.failure.empty()
               ? std::string(c.less ? "<" : "") + (c.at_least ? ">=" : "") + (c.equal ? "==" : "")
               : c.failure);
}

inline SoftExtended Soft(ExtendedBits bits) {
  return SoftExtended::FromBits(bits.sign_exponent, bits.significand);
}

template <class Operation>
Outcome SoftOutcome(Operation operation) {
  try {
    SoftExtended result = operation();
    return {"", result.Bits(), ""};
  } catch (const Exception& failure) {
    return {failure.ClassName(), {0, 0}, ""};
  }
}

inline Comparison SoftCompare(ExtendedBits a, ExtendedBits b) {
  Comparison c;
  try {
    c.less = Soft(a) < Soft(b);
    c.at_least = Soft(a) >= Soft(b);
    c.equal = Soft(a) == Soft(b);
  } catch (const Exception& failure) {
    c.failure = failure.ClassName();
  }
  return c;
}

inline Outcome SoftText(ExtendedBits value, int32_t width, int32_t decimals) {
  char text[kMaxRealText];
  try {
    int length = detail::FormatRealOf(Soft(value), width, decimals, text);
    return {"", {0, 0}, std::string(text, static_cast<size_t>(length))};
  } catch (const Exception& failure) {
    return {failure.ClassName(), {0, 0}, ""};
  }
}

// The widths and decimals that the programs use, and those of the tests.
struct Format {
  int32_t width;
  int32_t decimals;
};
inline constexpr Format kFormats[] = {{6, 1}, {0, 0}, {0, 20}, {12, -1}, {26, -1}, {7, 3}};

// Products, quotients and comparisons of seeded operand pairs, and the text
// of every eighth first operand that a program could write, folded into one
// number. `Engine` gives
// Multiply, Divide, Compare and Text.
template <class Engine>
uint64_t DigestOf(const Engine& engine) {
  OperandStream stream(7);
  Digest digest;
  auto add = [&](const Outcome& o) {
    digest.Add(o.failure);
    digest.Add(o.bits);
    digest.Add(o.text);
  };
  for (int i = 0; i < 200000; ++i) {
    ExtendedBits a = stream.Any();
    ExtendedBits b = stream.Any();
    add(engine.Multiply(a, b));
    add(engine.Divide(a, b));
    Comparison c = engine.Compare(a, b);
    digest.Add(c.failure);
    digest.Add(static_cast<uint64_t>(c.less) | static_cast<uint64_t>(c.at_least) << 1 |
               static_cast<uint64_t>(c.equal) << 2);
    if (i % 8 == 0 && IsCanonical(a)) {
      const Format& format = kFormats[static_cast<size_t>(i / 8) % std::size(kFormats)];
      add(engine.Text(a, format.width, format.decimals));
    }
  }
  return digest.Value();
}

struct SoftEngine {
  Outcome Multiply(ExtendedBits a, ExtendedBits b) const {
    return SoftOutcome([&] { return Soft(a) * Soft(b); });
  }
  Outcome Divide(ExtendedBits a, ExtendedBits b) const {
    return SoftOutcome([&] { return Soft(a) / Soft(b); });
  }
  Comparison Compare(ExtendedBits a, ExtendedBits b) const { return SoftCompare(a, b); }
  Outcome Text(ExtendedBits value, int32_t width, int32_t decimals) const {
    return SoftText(value, width, decimals);
  }
};

inline uint64_t SoftDigest() { return DigestOf(SoftEngine{}); }

// What the x87 unit gives for DigestOf.
inline constexpr uint64_t kUnitDigest = 5448117053449365281ULL;

}  // namespace console::test_operands
