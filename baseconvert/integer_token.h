// The syntax of an integer token on input.
#pragma once

#include <cstdint>
#include <string_view>

namespace baseconvert {

// An optional sign, then decimal digits in the signed 32-bit range, or "$"
// and hexadecimal digits of at most 32 significant bits taken as a two's
// complement pattern ("$FFFFFFFF" is -1), which a "-" in front negates.
// Leading zeros are fine. False, with *value untouched, for anything else.
bool ParseIntegerToken(std::string_view token, int32_t* value);

}  // namespace baseconvert
