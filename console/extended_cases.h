// Cases of the layer's own extended arithmetic as text, one a line, with the
// x87 unit's results: stored in tests/data/extended_unit_cases.txt, written
// on x86 by write_extended_cases, and checked on every processor.
//
//   A * B = R   A / B = R                R: the result's bits, or the failure
//   A < B = R   A >= B = R   A == B = R  R: true or false, or the failure
//   round A = R                          RoundToUnsigned: decimal, or the failure
//   int64 N = R   uint64 N = R           R: the value made from the integer
//
// A value is written SSSS:MMMMMMMMMMMMMMMM, in hexadecimal: sign and
// exponent, then the significand with its integer bit. A line starting
// with # is a comment.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/extended_bits.h"
#include "console/soft_extended_digest.h"

namespace console::test_operands {

inline std::string BitsText(ExtendedBits bits) {
  char text[24];
  snprintf(text, sizeof(text), "%04X:%016llX", bits.sign_exponent,
           static_cast<unsigned long long>(bits.significand));
  return text;
}

inline std::optional<ExtendedBits> ParseBits(std::string_view text) {
  if (text.size() != 21 || text[4] != ':') return std::nullopt;
  auto hex = [](std::string_view digits) -> std::optional<uint64_t> {
    uint64_t value = 0;
    for (char c : digits) {
      int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return std::nullopt;
      value = value << 4 | static_cast<uint64_t>(digit);
    }
    return value;
  };
  std::optional<uint64_t> sign_exponent = hex(text.substr(0, 4));
  std::optional<uint64_t> significand = hex(text.substr(5));
  if (!sign_exponent || !significand) return std::nullopt;
  return ExtendedBits{*significand, static_cast<uint16_t>(*sign_exponent)};
}

inline std::string OutcomeText(const Outcome& outcome) {
  return outcome.failure.empty() ? BitsText(outcome.bits) : outcome.failure;
}

inline std::string RelationText(const std::string& failure, bool holds) {
  return !failure.empty() ? failure : holds ? "true" : "false";
}

// The stored cases' results as the layer's own class gives them.
struct SoftCases {
  std::string Product(ExtendedBits a, ExtendedBits b) const {
    return OutcomeText(SoftOutcome([&] { return Soft(a) * Soft(b); }));
  }
  std::string Quotient(ExtendedBits a, ExtendedBits b) const {
    return OutcomeText(SoftOutcome([&] { return Soft(a) / Soft(b); }));
  }
  std::string Less(ExtendedBits a, ExtendedBits b) const {
    return Relation([&] { return Soft(a) < Soft(b); });
  }
  std::string AtLeast(ExtendedBits a, ExtendedBits b) const {
    return Relation([&] { return Soft(a) >= Soft(b); });
  }
  std::string Equal(ExtendedBits a, ExtendedBits b) const {
    return Relation([&] { return Soft(a) == Soft(b); });
  }
  std::string Rounded(ExtendedBits value) const {
    try {
      return std::to_string(RoundToUnsigned(Soft(value)));
    } catch (const Exception& failure) {
      return failure.ClassName();
    }
  }
  std::string FromSigned(int64_t value) const { return BitsText(SoftExtended(value).Bits()); }
  std::string FromUnsigned(uint64_t value) const { return BitsText(SoftExtended(value).Bits()); }

 private:
  template <class Test>
  static std::string Relation(Test test) {
    try {
      return test() ? "true" : "false";
    } catch (const Exception& failure) {
      return failure.ClassName();
    }
  }
};

// The result of a case's left side ("A * B", "round A", "int64 N") from
// `engine` (SoftCases or the unit's); none when the text is no case.
template <class Engine>
std::optional<std::string> ResultOf(const Engine& engine, std::string_view left) {
  std::vector<std::string_view> words;
  while (!left.empty()) {
    size_t blank = left.find(' ');
    words.push_back(left.substr(0, blank));
    left = blank == std::string_view::npos ? std::string_view() : left.substr(blank + 1);
  }
  if (words.size() == 3) {
    std::optional<ExtendedBits> a = ParseBits(words[0]);
    std::optional<ExtendedBits> b = ParseBits(words[2]);
    if (!a || !b) return std::nullopt;
    std::string_view operation = words[1];
    if (operation == "*") return engine.Product(*a, *b);
    if (operation == "/") return engine.Quotient(*a, *b);
    if (operation == "<") return engine.Less(*a, *b);
    if (operation == ">=") return engine.AtLeast(*a, *b);
    if (operation == "==") return engine.Equal(*a, *b);
    return std::nullopt;
  }
  if (words.size() != 2) return std::nullopt;
  if (words[0] == "round") {
    std::optional<ExtendedBits> a = ParseBits(words[1]);
    if (!a) return std::nullopt;
    return engine.Rounded(*a);
  }
  std::string number(words[1]);
  char* end = nullptr;
  if (words[0] == "int64") {
    int64_t value = std::strtoll(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0') return std::nullopt;
    return engine.FromSigned(value);
  }
  if (words[0] == "uint64") {
    uint64_t value = std::strtoull(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0' || number[0] == '-') return std::nullopt;
    return engine.FromUnsigned(value);
  }
  return std::nullopt;
}

// Structured operands at every edge of the format: significands of one
// bit, of runs of ones and of all ones, at the exponents where results
// meet the denormals (the shift into them crossing 64 and 128 bits),
// overflow and 1; the denormals, the encodings that the unit refuses, and
// the special values with each other. Comments name each group.
inline std::vector<std::string> CaseLines() {
  std::vector<std::string> lines;
  constexpr int kBias = kExtendedBias;
  // Normal significands: one bit, runs of ones, all ones.
  const uint64_t normal[] = {0x8000000000000000ULL, 0x8000000000000001ULL, 0xC000000000000000ULL,
                             0x80000000FFFFFFFFULL, 0xFFFFFFFF00000000ULL, 0xFFFFFFFFFFFFFFFFULL};
  // Denormal significands, the pseudo-denormals with the integer bit last.
  const uint64_t denormal[] = {0x0000000000000001ULL, 0x0000000000000003ULL, 0x00000000FFFFFFFFULL,
                               0x0000000100000000ULL, 0x4000000000000000ULL, 0x7FFFFFFFFFFFFFFFULL,
                               0x8000000000000000ULL, 0xFFFFFFFFFFFFFFFFULL};
  auto value = [](int sign_exponent, uint64_t significand) {
    return BitsText({significand, static_cast<uint16_t>(sign_exponent)});
  };
  auto binary = [&](const std::string& a, const char* operation, const std::string& b) {
    lines.push_back(a + " " + operation + " " + b);
  };
  // Pairs of normal significands whose product or quotient lands at the
  // biased exponent `target` (or one above or below it, by the significands);
  // every third first operand is negative.
  auto pairs = [&](const char* operation, int first_exponent, int target) {
    bool product = operation[0] == '*';
    int second_exponent =
        product ? target - first_exponent + kBias : first_exponent + kBias - target;
    int index = 0;
    for (uint64_t a : normal) {
      for (uint64_t b : normal) {
        int sign = index++ % 3 == 2 ? kExtendedSign : 0;
        binary(value(sign | first_exponent, a), operation, value(second_exponent, b));
      }
    }
  };
  const int denormal_targets[] = {1, 0, -1, -62, -63, -64, -65, -126, -127, -128};
  for (const char* operation : {"*", "/"}) {
    std::string name = operation[0] == '*' ? "products" : "quotients";
    lines.push_back("# " + name + " at the smallest normal exponent and into the denormals");
    for (int target : denormal_targets) pairs(operation, 1, target);
    lines.push_back("# " + name + " near 1");
    pairs(operation, kBias, kBias);
    lines.push_back("# " + name + " at the largest exponent and beyond it");
    for (int target : {0x7FFD, 0x7FFE, 0x7FFF}) pairs(operation, 0x7FFE, target);
    lines.push_back("# " + name + " of denormals and pseudo-denormals by normal values");
    bool product = operation[0] == '*';
    for (int shift : {0, 63, 64, 126}) {
      for (uint64_t a : denormal) {
        for (uint64_t b : normal) {
          binary(value(0, a), operation, value(product ? kBias + shift : kBias - shift, b));
        }
      }
    }
    if (!product) {
      lines.push_back("# quotients of normal values by denormals and pseudo-denormals");
      for (int exponent : {kBias, 0x7FFE}) {
        for (uint64_t a : normal) {
          for (uint64_t b : denormal) binary(value(exponent, a), operation, value(0, b));
        }
      }
    }
  }
  // Special values and encodings, with each other.
  const std::string specials[] = {
      value(0x0000, 0),                      // +0
      value(0x8000, 0),                      // -0
      value(0x7FFF, 0x8000000000000000ULL),  // +infinity
      value(0xFFFF, 0x8000000000000000ULL),  // -infinity
      value(0x7FFF, 0xC000000000000001ULL),  // a quiet NaN
      value(0xFFFF, 0xC000000000000002ULL),  // a larger negative quiet NaN
      value(0x7FFF, 0x8000000000000001ULL),  // a signalling NaN
      value(0x3FFF, 0x4000000000000000ULL),  // an unnormal
      value(0x7FFF, 0x0000000000000000ULL),  // a pseudo-infinity
      value(0x7FFF, 0x4000000000000000ULL),  // a pseudo-NaN
      value(0x3FFF, 0x8000000000000000ULL),  // 1
      value(0x0000, 0x0000000000000001ULL),  // the smallest denormal
      value(0x0000, 0x8000000000000000ULL),  // a pseudo-denormal
      value(0x7FFE, 0xFFFFFFFFFFFFFFFFULL),  // the largest value
  };
  for (const char* operation : {"*", "/"}) {
    lines.push_back(std::string("# ") + (operation[0] == '*' ? "products" : "quotients") +
                    " of special values and encodings");
    for (const std::string& a : specials) {
      for (const std::string& b : specials) binary(a, operation, b);
    }
  }
  lines.push_back("# comparisons across the format");
  const std::string ordered[] = {
      value(0xFFFF, 0x8000000000000000ULL),  // -infinity
      value(0xFFFE, 0xFFFFFFFFFFFFFFFFULL),  // the most negative value
      value(0xBFFF, 0x8000000000000000ULL),  // -1
      value(0x8000, 0),                      // -0
      value(0x0000, 0),                      // +0
      value(0x0000, 0x0000000000000001ULL),  // the smallest denormal
      value(0x0000, 0x8000000000000000ULL),  // a pseudo-denormal, as the smallest normal
      value(0x0001, 0x8000000000000000ULL),  // the smallest normal
      value(0x3FFF, 0x8000000000000000ULL),  // 1
      value(0x3FFF, 0x8000000000000001ULL),  // the next value above 1
      value(0x7FFF, 0x8000000000000000ULL),  // +infinity
      value(0x7FFF, 0xC000000000000001ULL),  // a quiet NaN
      value(0x7FFF, 0x8000000000000001ULL),  // a signalling NaN
      value(0x3FFF, 0x4000000000000000ULL),  // an unnormal
  };
  for (const std::string& a : ordered) {
    for (const std::string& b : ordered) {
      for (const char* operation : {"<", ">=", "=="}) binary(a, operation, b);
    }
  }
  lines.push_back("# rounding to an integer, ties among them, up to 2^64 and of negative values");
  const uint64_t rounded[] = {0x8000000000000000ULL, 0xA000000000000000ULL, 0xC000000000000000ULL,
                              0xE000000000000000ULL, 0x8000000000000001ULL, 0xFFFFFFFFFFFFFFFFULL};
  for (int sign : {0, int{kExtendedSign}}) {
    for (int offset : {-2, -1, 0, 1, 2, 31, 32, 52, 62, 63, 64}) {
      for (uint64_t significand : rounded) {
        lines.push_back("round " + value(sign | (kBias + offset), significand));
      }
    }
  }
  for (const std::string& special : specials) lines.push_back("round " + special);
  lines.push_back("# integers made extended");
  for (int64_t n : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{2147483647}, -int64_t{2147483648},
                    int64_t{4294967295}, int64_t{1} << 62, INT64_MAX, -INT64_MAX, INT64_MIN,
                    int64_t{0x5555555555555555}}) {
    lines.push_back("int64 " + std::to_string(n));
  }
  for (uint64_t n :
       {uint64_t{1}, uint64_t{1} << 63, (uint64_t{1} << 63) + 1, UINT64_MAX - 1, UINT64_MAX}) {
    lines.push_back("uint64 " + std::to_string(n));
  }
  return lines;
}

// The whole stored file as `engine` gives it; write_extended_cases writes
// it from the unit.
template <class Engine>
std::string WriteCases(const Engine& engine) {
  std::string text =
      "# The x87 unit's results for the layer's own extended arithmetic, one case a line\n"
      "# (console/extended_cases.h). Written on x86 by write_extended_cases; after a change\n"
      "# to the cases: build-ci/bin/write_extended_cases > tests/data/extended_unit_cases.txt\n";
  for (const std::string& line : CaseLines()) {
    text += line;
    if (line[0] != '#') text += " = " + ResultOf(engine, line).value_or("?");
    text += '\n';
  }
  return text;
}

// The stored file, one element a line without its line end; built in from
// tests/data/extended_unit_cases.txt.
extern const char* const kStoredUnitCases[];
extern const size_t kStoredUnitCaseLines;

}  // namespace console::test_operands
