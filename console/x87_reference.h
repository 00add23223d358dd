// The x87 unit's own results, for the tests and tools that hold the layer's
// own extended arithmetic against it; x86 only.
//
// The unit runs here with every exception masked and reports the ones that
// 0x1332 leaves unmasked through its status word: invalid operation first,
// then zero divide, then overflow, as a trap would name only the first.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "console/extended_cases.h"
#include "console/failures.h"
#include "console/number_format.h"
#include "console/soft_extended_digest.h"

namespace console::test_operands {

inline constexpr uint16_t kInvalidFlag = 0x01;
inline constexpr uint16_t kZeroDivideFlag = 0x04;
inline constexpr uint16_t kOverflowFlag = 0x08;

inline std::string FailureOfStatus(uint16_t status) {
  if ((status & kInvalidFlag) != 0) return "EInvalidOp";
  if ((status & kZeroDivideFlag) != 0) return "EZeroDivide";
  if ((status & kOverflowFlag) != 0) return "EOverflow";
  return "";
}

inline long double Hardware(ExtendedBits bits) {
  return MakeExtended<long double>(bits.sign_exponent, bits.significand);
}

// The unit's own instruction, on a freshly reset unit (all masked, 64-bit
// precision, to nearest), with its status word after it.
inline Outcome HardwareArithmetic(ExtendedBits a, ExtendedBits b, bool divide) {
  long double x = Hardware(a);
  long double y = Hardware(b);
  long double result;
  uint16_t status;
  if (divide) {
    // st(1) / st(0): the divisor is loaded last.
    asm volatile("fninit\n\tfldt %2\n\tfldt %3\n\tfdivrp\n\tfstpt %0\n\tfnstsw %1"
                 : "=m"(result), "=m"(status)
                 : "m"(x), "m"(y));
  } else {
    asm volatile("fninit\n\tfldt %2\n\tfldt %3\n\tfmulp\n\tfstpt %0\n\tfnstsw %1"
                 : "=m"(result), "=m"(status)
                 : "m"(x), "m"(y));
  }
  std::string failure = FailureOfStatus(status);
  return {failure, failure.empty() ? BitsOf(result) : ExtendedBits{0, 0}, ""};
}

inline Outcome HardwareMultiply(ExtendedBits a, ExtendedBits b) {
  return HardwareArithmetic(a, b, false);
}
inline Outcome HardwareDivide(ExtendedBits a, ExtendedBits b) {
  return HardwareArithmetic(a, b, true);
}

// fcomi signals on any NaN, fucomi only on a signalling one, as g++ uses
// them for < and >= and for ==.
struct HardwareRelations {
  std::string ordered_failure;  // of fcomi: < and >=
  std::string quiet_failure;    // of fucomi: ==
  bool less;
  bool at_least;
  bool equal;
};

inline HardwareRelations HardwareRelate(ExtendedBits a, ExtendedBits b) {
  long double x = Hardware(a);
  long double y = Hardware(b);
  uint8_t below, above_or_equal, equal, unordered;
  uint16_t status_ordered, status_quiet;
  asm volatile(
      "fninit\n\tfldt %7\n\tfldt %6\n\tfcomi %%st(1), %%st\n\tsetb %0\n\tsetae %1\n\t"
      "setp %3\n\tfnstsw %4\n\tfnclex\n\tfucomi %%st(1), %%st\n\tsete %2\n\tfnstsw %5\n\tfninit"
      : "=m"(below), "=m"(above_or_equal), "=m"(equal), "=m"(unordered), "=m"(status_ordered),
        "=m"(status_quiet)
      : "m"(x), "m"(y));
  // Unordered sets all of ZF, PF and CF.
  return {FailureOfStatus(status_ordered), FailureOfStatus(status_quiet),
          below != 0 && unordered == 0, above_or_equal != 0 && unordered == 0,
          equal != 0 && unordered == 0};
}

inline Comparison HardwareCompare(ExtendedBits a, ExtendedBits b) {
  HardwareRelations r = HardwareRelate(a, b);
  Comparison c;
  c.failure = !r.ordered_failure.empty() ? r.ordered_failure : r.quiet_failure;
  c.less = r.less;
  c.at_least = r.at_least;
  c.equal = r.equal;
  return c;
}

// FormatReal's text on the unit, with its status word.
inline Outcome HardwareText(ExtendedBits value, int32_t width, int32_t decimals) {
  char text[kMaxRealText];
  uint16_t status;
  asm volatile("fninit" ::: "memory");
  int length = FormatReal(Hardware(value), width, decimals, text);
  asm volatile("fnstsw %0" : "=m"(status)::"memory");
  std::string failure = FailureOfStatus(status);
  return {failure, {0, 0}, failure.empty() ? std::string(text, static_cast<size_t>(length)) : ""};
}

// The unit's rounding to an integer as number_format.cc uses it: the
// failure, or the integer.
inline std::pair<std::string, uint64_t> HardwareRound(ExtendedBits value) {
  uint16_t status;
  uint64_t integer = 0;
  std::string failure;
  asm volatile("fninit" ::: "memory");
  try {
    integer = RoundToUnsigned(Hardware(value));
  } catch (const Exception& e) {
    failure = e.ClassName();
  }
  asm volatile("fnstsw %0" : "=m"(status)::"memory");
  if (failure.empty()) failure = FailureOfStatus(status);
  return {failure, failure.empty() ? integer : 0};
}

// The stored cases' results as the unit gives them.
struct UnitCases {
  std::string Product(ExtendedBits a, ExtendedBits b) const {
    return OutcomeText(HardwareMultiply(a, b));
  }
  std::string Quotient(ExtendedBits a, ExtendedBits b) const {
    return OutcomeText(HardwareDivide(a, b));
  }
  std::string Less(ExtendedBits a, ExtendedBits b) const {
    HardwareRelations r = HardwareRelate(a, b);
    return RelationText(r.ordered_failure, r.less);
  }
  std::string AtLeast(ExtendedBits a, ExtendedBits b) const {
    HardwareRelations r = HardwareRelate(a, b);
    return RelationText(r.ordered_failure, r.at_least);
  }
  std::string Equal(ExtendedBits a, ExtendedBits b) const {
    HardwareRelations r = HardwareRelate(a, b);
    return RelationText(r.quiet_failure, r.equal);
  }
  std::string Rounded(ExtendedBits value) const {
    auto [failure, integer] = HardwareRound(value);
    return failure.empty() ? std::to_string(integer) : failure;
  }
  std::string FromSigned(int64_t value) const {
    return BitsText(BitsOf(static_cast<long double>(value)));
  }
  std::string FromUnsigned(uint64_t value) const {
    return BitsText(BitsOf(static_cast<long double>(value)));
  }
};

}  // namespace console::test_operands
