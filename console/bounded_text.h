// A text built in a fixed buffer, dropping what does not fit: the failure
// messages and the report are made where nothing may be allocated.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/number_format.h"

namespace console {

// Addresses and offsets are written as at least this many upper-case
// hexadecimal digits.
inline constexpr int kAddressHexDigits = 8;

struct BoundedText {
  char* out;
  int length;
  int capacity;

  void Add(std::string_view text) {
    size_t room = static_cast<size_t>(capacity - length);
    size_t count = text.size() < room ? text.size() : room;
    std::memcpy(out + length, text.data(), count);
    length += static_cast<int>(count);
  }

  // At least `min_digits` (up to 16) upper-case hexadecimal digits.
  void AddHex(uint64_t value, int min_digits) {
    char digits[16];
    int count = FormatHex(value, min_digits, digits);
    Add(std::string_view(digits, static_cast<size_t>(count)));
  }
};

}  // namespace console
