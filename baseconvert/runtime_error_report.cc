/*
 * Builds the report line as a string without writing it anywhere: the address halves go through
 * FormatHex, the error number is split into decimal digits in place.
 */
#include "baseconvert/runtime_error_report.h"

namespace baseconvert {

// Twin of FormatHex in console/number_format.cc: keep both in step.
int FormatHex(uint64_t value, int min_digits, char* out) {
  char digits[16];
  int count = 0;
  // Runs at least once, so 0 still gives a digit; the lowest comes first, 0x1A2B as B, 2, A, 1.
  do {
    digits[count++] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  int length = 0;
  for (int i = count; i < min_digits; ++i) out[length++] = '0';
  while (count > 0) out[length++] = digits[--count];
  return length;
}

namespace {

void AppendHex4(std::string& text, uint16_t value) {
  // Room for exactly four: 16 bits never need more, and FormatHex adds no terminator.
  char digits[4];
  text.append(digits, static_cast<size_t>(FormatHex(value, 4, digits)));
}

}  // namespace

std::string RuntimeErrorReport(unsigned error_number, uint16_t segment, uint16_t offset) {
  // At most 255, so the hundreds stay one digit.
  unsigned number = error_number & 0xFF;
  std::string text = "Runtime error ";
  text += static_cast<char>('0' + number / 100);
  text += static_cast<char>('0' + number / 10 % 10);
  text += static_cast<char>('0' + number % 10);
  text += " at ";
  AppendHex4(text, segment);
  text += ':';
  AppendHex4(text, offset);
  text += ".\r\n";
  return text;
}

}  // namespace baseconvert
