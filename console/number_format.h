// Text of written numbers, without the blanks that right-align them.
#pragma once

#include <cstdint>

#include "console/extended.h"

namespace console {

// "-" for a negative value, then the decimal digits; at most 11 bytes.
int FormatInteger(int32_t value, char* out);

// Long enough for 37 integer digits, "-", "." and 216 decimals.
inline constexpr int kMaxRealText = 256;

// The fixed-point (or, for exponents above 35 or negative decimals,
// scientific) text of an extended value, as WriteReal writes it before
// padding it to `width`. Scientific text carries its own sign place.
int FormatReal(Extended value, int32_t width, int32_t decimals, char* out);

// Upper-case hexadecimal with leading zeros up to `min_digits` (at most 16;
// "00001A2B" for 8), never cut, so at most 16 bytes. Returns the length.
int FormatHex(uint64_t value, int min_digits, char* out);

}  // namespace console
