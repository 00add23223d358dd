#include "console/number_format.h"

#include <cstring>

namespace console {
namespace {

constexpr int kMaxDecimals = 216;
constexpr int kMaxFixedExponent = 35;
constexpr int kDigitCount = 18;
constexpr uint64_t kCarryLimit = 1000000000000000000ULL;  // 10^18

struct ExtendedBits {
  uint64_t significand;
  uint16_t sign_exponent;
};

ExtendedBits BitsOf(long double value) {
  ExtendedBits bits;
  static_assert(sizeof(long double) >= 10, "extended precision required");
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&value) + 8, 2);
  return bits;
}

// The unbiased binary exponent b with 2^b <= m < 2^(b+1), m > 0.
int BinaryExponent(long double magnitude) {
  ExtendedBits bits = BitsOf(magnitude);
  int biased = bits.sign_exponent & 0x7FFF;
  int leading = __builtin_clzll(bits.significand);  // denormals lack the top bit
  return (biased == 0 ? 1 : biased) - 16383 - leading;
}

// 10^(2^j), each rounded once from its exact value by the compiler. Squaring
// 10 instead would double the rounding error with every step and spoil the
// last digits of values with exponents in the thousands.
constexpr long double kPowersOfTen[] = {1e1L,   1e2L,   1e4L,    1e8L,    1e16L,
                                        1e32L,  1e64L,  1e128L,  1e256L,  1e512L,
                                        1e1024L, 1e2048L, 1e4096L};

// 10^k for 0 <= k <= 4932, from at most 13 of those factors.
long double PowerOfTen(int k) {
  long double result = 1.0L;
  for (int j = 0; k > 0; ++j, k >>= 1) {
    if (k & 1) result *= kPowersOfTen[j];
  }
  return result;
}

// Multiplies by 10^k in steps that stay inside the extended range.
long double ScaleUp(long double magnitude, int k) {
  while (k > 4000) {
    magnitude *= PowerOfTen(4000);
    k -= 4000;
  }
  return magnitude * PowerOfTen(k);
}

// Brings a non-zero magnitude into [1, 16) and returns the decimal exponent
// taken out; magnitudes from 1 to 10 stay as they are.
int ScaleToUnit(long double& magnitude, bool scale_small) {
  int exponent = 0;
  while (scale_small && magnitude < 1.0L) {
    // floor(b × 19728 / 65536), as above 10; division would round toward 0.
    int k = (BinaryExponent(magnitude) * 19728) >> 16;  // k < 0
    magnitude = ScaleUp(magnitude, -k);
    exponent += k;
  }
  if (magnitude >= 10.0L) {
    for (;;) {
      int k = BinaryExponent(magnitude) * 19728 / 65536;
      if (k == 0) break;
      magnitude /= PowerOfTen(k);
      exponent += k;
    }
  }
  return exponent;
}

// m × 10^17 rounded to an integer: the carry digit and the 18 digits.
uint64_t Scaled(long double magnitude) {
  return static_cast<uint64_t>(__builtin_rintl(magnitude * 1e17L));
}

// digits[0] is the carry digit, digits[1..18] the 18 digits of m × 10^17,
// rounded half away from zero after the `wanted`-th of the 18.
void DigitString(long double magnitude, int wanted, char digits[kDigitCount + 1]) {
  uint64_t scaled = Scaled(magnitude);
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

// Digit i of the digit string, counting the 18 from 1 and zeros beyond them.
char DigitAt(const char digits[kDigitCount + 1], int i) {
  return i <= kDigitCount ? digits[i] : '0';
}

int CopyText(const char* text, char* out) {
  int length = static_cast<int>(std::strlen(text));
  std::memcpy(out, text, static_cast<size_t>(length));
  return length;
}

int FormatScientific(long double magnitude, bool negative, int32_t width, char* out) {
  // Compared before subtracting: width - 8 overflows for the lowest widths.
  int significant = width < 10 ? 2 : width - 8;
  if (significant > kDigitCount) significant = kDigitCount;
  int exponent = magnitude == 0.0L ? 0 : ScaleToUnit(magnitude, true);
  char digits[kDigitCount + 1];
  // A magnitude scaled to 10 or more has its carry digit set before any
  // rounding; that digit is then the first one shown, so the rounding falls
  // after one digit fewer of the 18, the last one shown.
  bool carry_set = Scaled(magnitude) >= kCarryLimit;
  DigitString(magnitude, carry_set ? significant - 1 : significant, digits);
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

}  // namespace

// Twin of the digits in baseconvert/dos_console.cc WriteInteger: keep both
// in step.
int FormatInteger(int32_t value, char* out) {
  // Work on the unsigned magnitude so that -2147483648 needs no special case.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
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

// Twin of baseconvert/runtime_error_report.cc AppendHex4: keep both in step.
int FormatHex(uint64_t value, int min_digits, char* out) {
  char digits[16];
  int count = 0;
  do {
    digits[count++] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  int length = 0;
  for (int i = count; i < min_digits; ++i) out[length++] = '0';
  while (count > 0) out[length++] = digits[--count];
  return length;
}

int FormatReal(long double value, int32_t width, int32_t decimals, char* out) {
  ExtendedBits bits = BitsOf(value);
  bool negative = (bits.sign_exponent & 0x8000) != 0;
  if ((bits.sign_exponent & 0x7FFF) == 0x7FFF) {
    bool infinite = bits.significand == 0x8000000000000000ULL;
    return CopyText(!infinite ? "Nan" : negative ? "-Inf" : "+Inf", out);
  }
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  long double magnitude = negative ? -value : value;
  if (decimals < 0) return FormatScientific(magnitude, negative, width, out);
  long double scaled = magnitude;
  int exponent = ScaleToUnit(scaled, false);
  if (exponent > kMaxFixedExponent) return FormatScientific(magnitude, negative, width, out);

  char digits[kDigitCount + 1];
  DigitString(scaled, exponent + 1 + decimals, digits);
  int length = 0;
  if (negative) out[length++] = '-';
  // A carry from rounding (or a magnitude from 10 to 16) adds a leading "1".
  if (digits[0] == '1') out[length++] = '1';
  int next = 1;
  for (int i = 0; i <= exponent; ++i) out[length++] = DigitAt(digits, next++);
  if (decimals > 0) {
    out[length++] = '.';
    for (int i = 0; i < decimals; ++i) out[length++] = DigitAt(digits, next++);
  }
  return length;
}

}  // namespace console
