// The syntax of an integer token on input.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// An optional sign and decimal digits in the signed 32-bit range, or "$" and
// hexadecimal digits of at most 32 significant bits taken as a two's
// complement pattern. Leading zeros are fine; a sign before "$" is not.
bool ParseIntegerToken(std::string_view token, int32_t* value);

}  // namespace console
