#include "baseconvert/runtime_error_report.h"

namespace baseconvert {
namespace {

void AppendHex4(std::string& text, uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
}

}  // namespace

std::string RuntimeErrorReport(unsigned error_number, uint16_t segment, uint16_t offset) {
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
