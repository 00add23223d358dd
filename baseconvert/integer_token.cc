// Twin of console/integer_token.cc: keep both in step. Here a sign may stand
// before "$", and "-" negates the pattern.
#include "baseconvert/integer_token.h"

namespace baseconvert {
namespace {

// Twin of HexDigitValue in console/integer_token.cc.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ParseHex(std::string_view digits, uint32_t* pattern) {
  if (digits.empty()) return false;
  uint32_t bits = 0;
  for (char c : digits) {
    int digit = HexDigitValue(c);
    if (digit < 0 || (bits >> 28) != 0) return false;
    bits = bits << 4 | static_cast<uint32_t>(digit);
  }
  *pattern = bits;
  return true;
}

bool ParseDecimal(std::string_view digits, bool negative, int32_t* value) {
  if (digits.empty()) return false;
  // The magnitude may reach 2147483648 for a negative value.
  const uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
  uint64_t magnitude = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    if (magnitude > limit) return false;
  }
  *value = static_cast<int32_t>(negative ? 0 - magnitude : magnitude);
  return true;
}

}  // namespace

bool ParseIntegerToken(std::string_view token, int32_t* value) {
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  if (!token.empty() && token.front() == '$') {
    uint32_t pattern = 0;
    if (!ParseHex(token.substr(1), &pattern)) return false;
    // Negating the pattern wraps, so "-$80000000" stays -2147483648.
    *value = static_cast<int32_t>(negative ? 0u - pattern : pattern);
    return true;
  }
  return ParseDecimal(token, negative, value);
}

}  // namespace baseconvert
