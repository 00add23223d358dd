#include "console/integer_token.h"

#include <optional>

namespace console {
namespace {

// Twin of baseconvert/integer_token.cc HexDigit: keep both in step.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Digits in base 10 or 16 into a value of at most `limit`; nothing when a
// character is no digit, the digits are missing or the value passes the limit.
// Twin of baseconvert/integer_token.cc DigitsValue: keep both in step.
std::optional<uint64_t> DigitsValue(std::string_view digits, unsigned base, uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    int digit = HexDigit(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= base) return std::nullopt;
    value = value * base + static_cast<unsigned>(digit);
    if (value > limit) return std::nullopt;
  }
  return value;
}

}  // namespace

// Twin of baseconvert/integer_token.cc ConvertIntegerToken, which also takes
// a sign before "$": keep both in step.
bool ParseIntegerToken(std::string_view token, int32_t* value) {
  std::optional<uint64_t> digits;
  bool negative = false;
  if (!token.empty() && token.front() == '$') {
    digits = DigitsValue(token.substr(1), 16, 0xFFFFFFFFu);
  } else {
    if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
      negative = token.front() == '-';
      token.remove_prefix(1);
    }
    // The magnitude may reach 2147483648 for a negative value.
    digits = DigitsValue(token, 10, negative ? 0x80000000u : 0x7FFFFFFFu);
  }
  if (!digits) return false;
  uint32_t pattern = static_cast<uint32_t>(*digits);
  if (negative) pattern = 0u - pattern;
  *value = static_cast<int32_t>(pattern);
  return true;
}

}  // namespace console
