// WriteReal's text for any extended value, width and decimals: the length
// rules hold and the text reads back as the value, within what was written,
// and the layer's own extended class writes the same text as the x87 unit.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/number_format.h"
#include "console/real_format.h"
#include "console/soft_extended.h"

namespace {

bool IsCanonical(long double value) {
  unsigned char raw[10];
  std::memcpy(raw, &value, sizeof(raw));
  uint16_t exponent = static_cast<uint16_t>((raw[9] << 8 | raw[8]) & 0x7FFF);
  bool integer_bit = (raw[7] & 0x80) != 0;
  // The x87 unit refuses unnormals and pseudo-denormals as operands.
  return exponent == 0 ? !integer_bit : integer_bit;
}

void CheckFixed(long double value, int32_t decimals, const std::string& text) {
  size_t point = text.find('.');
  if ((decimals > 0) != (point != std::string::npos)) abort();
  if (decimals > 0 && text.size() - point - 1 != static_cast<size_t>(decimals)) abort();
  long double parsed = strtold(text.c_str(), nullptr);
  // Rounded to `decimals` places from the 18 digits of the magnitude times
  // 10^17; magnitudes below 1 are not scaled, so their digits start later.
  long double allowed = 0.5L * powl(10.0L, static_cast<long double>(-decimals)) +
                        fmaxl(fabsl(value), 1.0L) * 1e-17L;
  if (fabsl(parsed - value) > allowed) abort();
}

// v / 10^exponent in two steps, so that no power of ten leaves the range.
long double Unscale(long double value, int exponent) {
  int half = exponent / 2;
  long double first = powl(10.0L, static_cast<long double>(half));
  long double second = powl(10.0L, static_cast<long double>(exponent - half));
  return value / first / second;
}

void CheckScientific(long double value, int32_t width, const std::string& text) {
  int significant = width - 8 < 2 ? 2 : width - 8 > 18 ? 18 : width - 8;
  size_t e = text.find('E');
  if (e == std::string::npos || text.size() - e != 6) abort();
  if (e != static_cast<size_t>(significant) + 2) abort();
  long double mantissa = strtold(text.substr(0, e).c_str(), nullptr);
  int exponent = atoi(text.c_str() + e + 1);
  if (value == 0.0L) {
    if (mantissa != 0.0L) abort();
    return;
  }
  // The mantissa lies in [1, 10) and matches the value to its digits.
  if (fabsl(mantissa) < 1.0L || fabsl(mantissa) >= 10.0L) abort();
  long double expected = Unscale(value, exponent);
  long double relative = fabsl(mantissa - expected) / fabsl(expected);
  if (relative > 1.1L * powl(10.0L, static_cast<long double>(1 - significant))) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 12) return 0;
  long double value = 0.0L;
  std::memcpy(&value, bytes, 10);
  int32_t width = static_cast<int8_t>(bytes[10]);
  int32_t decimals = static_cast<int8_t>(bytes[11]);
  if (!IsCanonical(value)) return 0;
  char out[console::kMaxRealText];
  int length = console::FormatReal(value, width, decimals, out);
  std::string text(out, static_cast<size_t>(length));
  uint64_t significand;
  uint16_t sign_exponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  char soft[console::kMaxRealText];
  int soft_length = console::detail::FormatRealOf(
      console::SoftExtended::FromBits(sign_exponent, significand), width, decimals, soft);
  if (std::string(soft, static_cast<size_t>(soft_length)) != text) abort();
  if (std::isnan(value)) {
    if (text != "Nan") abort();
    return 0;
  }
  if (std::isinf(value)) {
    if (text != (value < 0 ? "-Inf" : "+Inf")) abort();
    return 0;
  }
  if (std::signbit(value) && text.find('-') == std::string::npos) abort();
  bool scientific = text.find('E') != std::string::npos;
  // Fixed notation takes decimal exponents up to 35 of a magnitude scaled
  // into [1, 16), so the switch lies somewhere from 1e35 to 1.6e37.
  long double magnitude = fabsl(value);
  if (decimals < 0 || magnitude >= 1.6e37L) {
    if (!scientific) abort();
  } else if (magnitude < 1e35L) {
    if (scientific) abort();
  }
  if (scientific) {
    CheckScientific(value, width, text);
  } else {
    CheckFixed(value, decimals > 216 ? 216 : decimals, text);
  }
  return 0;
}
