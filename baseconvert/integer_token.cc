#include "baseconvert/integer_token.h"

namespace baseconvert {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Digits in base 10 or 16 into a value of at most `limit`; nothing when a
// character is no digit, the digits are missing or the value passes the limit.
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

std::optional<int32_t> ConvertIntegerToken(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  uint32_t pattern;
  if (!token.empty() && token.front() == '$') {
    std::optional<uint64_t> value = DigitsValue(token.substr(1), 16, 0xFFFFFFFFu);
    if (!value) return std::nullopt;
    pattern = static_cast<uint32_t>(*value);
  } else {
    std::optional<uint64_t> value = DigitsValue(token, 10, negative ? 0x80000000u : 0x7FFFFFFFu);
    if (!value) return std::nullopt;
    pattern = static_cast<uint32_t>(*value);
  }
  // Negating the pattern wraps, so "-$80000000" stays -2147483648.
  if (negative) pattern = 0u - pattern;
  return static_cast<int32_t>(pattern);
}

}  // namespace baseconvert
