// The digits of a value in a base from 2 to 255, most significant first. A
// digit d is the character with code (48 + d) modulo 256, so digits above 9
// go on with ":", ";", "<" and so on, and a negative value's digits come out
// below "0".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace baseconvert {

inline constexpr size_t kMaxStringLength = 255;

// Base 0 stops the program with run-time error 200 (division by zero). In
// base 1 only the value 0 has digits ("0"); any other value would never come
// to an end and stops the program with run-time error 201.
std::string DigitsInBase(int32_t value, uint8_t base);

}  // namespace baseconvert
