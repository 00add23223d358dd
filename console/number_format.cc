/*
 * Turns integers, hexadecimal numbers and scaled decimal digits into characters in a buffer that
 * the caller supplies. The text gets no closing zero byte, so the returned length is the only mark
 * of its end. The helpers for reals share one digit array: DigitString fills and rounds it, with
 * place 0 kept for a carry, and ScientificText or FixedText then lays it out.
 */
#include "console/number_format.h"

#include <cstring>

#include "console/real_format.h"

namespace console {
namespace {

int CopyText(const char* text, char* out) {
  int length = static_cast<int>(std::strlen(text));
  std::memcpy(out, text, static_cast<size_t>(length));
  return length;
}

}  // namespace

// Twin of FormatInteger in baseconvert/dos_console.cc: keep both in step.
int FormatInteger(int32_t value, char* out) {
  // Work on the unsigned magnitude so that -2147483648 needs no special case.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // Ten places suffice: the largest magnitude, 2147483648, has ten digits.
  char reversed[10];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int length = 0;
  if (value < 0) out[length++] = '-';
  while (count > 0) out[length++] = reversed[--count];
  return length;
}

// Twin of FormatHex in baseconvert/runtime_error_report.cc: keep both in step.
int FormatHex(uint64_t value, int min_digits, char* out) {
  char digits[16];
  int count = 0;
  // Runs once even for 0, which thus gives "0" rather than no text.
  do {
    digits[count++] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  int length = 0;
  for (int i = count; i < min_digits; ++i) out[length++] = '0';
  while (count > 0) out[length++] = digits[--count];
  return length;
}

namespace detail {

// `wanted` counts the digits kept after the carry place; a 5 or more in the next one rounds up.
// With digits 0 9 9 6 and `wanted` 2, the 6 turns both nines to 0 and the carry leaves 1 0 0.
void DigitString(uint64_t scaled, int wanted, char digits[kDigitCount + 1]) {
  digits[0] = '0';
  if (scaled >= kCarryLimit) {
    digits[0] = '1';
    scaled -= kCarryLimit;
  }
  for (int i = kDigitCount; i >= 1; --i) {
    digits[i] = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  }
  if (wanted >= kDigitCount || wanted < 0) return;
  bool round_up = digits[wanted + 1] >= '5';
  for (int i = wanted + 1; i <= kDigitCount; ++i) digits[i] = '0';
  for (int i = wanted; round_up && i >= 0; --i) {
    round_up = digits[i] == '9';
    digits[i] = round_up ? '0' : static_cast<char>(digits[i] + 1);
  }
}

// The exponent is not checked here, so the caller must already know that the value is not finite.
int NotFiniteText(ExtendedBits bits, char* out) {
  bool negative = (bits.sign_exponent & kExtendedSign) != 0;
  bool infinite = bits.significand == kExtendedIntegerBit;
  return CopyText(!infinite ? "Nan" : negative ? "-Inf" : "+Inf", out);
}

// Sign place, point, "E", exponent sign and four exponent digits take 8 characters, so width 12
// leaves 4 digits.
int SignificantDigits(int32_t width) {
  // Compared before subtracting: width - 8 overflows for the lowest widths.
  int significant = width < 10 ? 2 : width - 8;
  return significant > kDigitCount ? kDigitCount : significant;
}

int ScientificText(const char digits[kDigitCount + 1], int significant, int exponent, bool negative,
                   char* out) {
  // A filled carry place becomes the first digit shown, one power of ten higher: 1 0 0 with
  // exponent 0 reads 1.0E+0001.
  int first = 1;
  if (digits[0] == '1') {
    first = 0;
    ++exponent;
  }
  int length = 0;
  out[length++] = negative ? '-' : ' ';
  out[length++] = digits[first];
  out[length++] = '.';
  for (int i = 1; i < significant; ++i) out[length++] = digits[first + i];
  out[length++] = 'E';
  out[length++] = exponent < 0 ? '-' : '+';
  int magnitude_of_exponent = exponent < 0 ? -exponent : exponent;
  for (int divisor = 1000; divisor > 0; divisor /= 10) {
    out[length++] = static_cast<char>('0' + magnitude_of_exponent / divisor % 10);
  }
  return length;
}

int FixedText(const char digits[kDigitCount + 1], int exponent, int32_t decimals, bool negative,
              char* out) {
  int length = 0;
  if (negative) out[length++] = '-';
  // A carry from rounding (or a magnitude from 10 to 16) adds a leading "1".
  if (digits[0] == '1') out[length++] = '1';
  // A carry does not change the exponent: 99.96 to one decimal has exponent 1 and digits 1 0 0 0,
  // giving "1", "00" and ".0".
  int next = 1;
  for (int i = 0; i <= exponent; ++i) out[length++] = DigitAt(digits, next++);
  if (decimals > 0) {
    out[length++] = '.';
    for (int i = 0; i < decimals; ++i) out[length++] = DigitAt(digits, next++);
  }
  return length;
}

}  // namespace detail

int FormatReal(Extended value, int32_t width, int32_t decimals, char* out) {
  return detail::FormatRealOf(value, width, decimals, out);
}

}  // namespace console
