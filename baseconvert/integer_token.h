// The integer syntax of ReadInteger: an optional "+" or "-", then decimal
// digits or "$" and hexadecimal digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace baseconvert {

// The value of a whole token, or nothing when the token is no valid integer.
// A decimal value must fit a signed 32-bit integer; a hexadecimal one may have
// up to 32 significant bits, taken as the bit pattern ("$FFFFFFFF" is -1), and
// a "-" in front negates that pattern.
std::optional<int32_t> ConvertIntegerToken(std::string_view token);

}  // namespace baseconvert
