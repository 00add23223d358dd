#include "baseconvert/digits_in_base.h"

#include "baseconvert/arithmetic32.h"
#include "baseconvert/runtime_error.h"

namespace baseconvert {

[[gnu::noinline]] std::string DigitsInBase(int32_t value, uint8_t base) {
  // Dividing by 1 leaves the value as it is, so the digits would never end.
  if (base == 1 && value != 0) {
    StopWithRuntimeError(kErrorBaseOutOfRange, __builtin_return_address(0));
  }
  std::string digits;
  do {
    QuotientRemainder division = DivideWithRemainder32(value, base);
    digits.insert(digits.begin(), static_cast<char>(division.remainder + 48));
    // A full string loses its last character to the one put in front.
    if (digits.size() > kMaxStringLength) digits.pop_back();
    value = division.quotient;
  } while (value != 0);
  return digits;
}

}  // namespace baseconvert
