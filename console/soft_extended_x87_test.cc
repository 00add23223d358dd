// The layer's own extended arithmetic held against the x87 unit: the same
// operands give the same bits, the same failures and the same WriteReal
// text, and the stored cases hold what the unit gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "console/extended_cases.h"
#include "console/extended_operands.h"
#include "console/failures.h"
#include "console/number_format.h"
#include "console/real_format.h"
#include "console/soft_extended.h"
#include "console/soft_extended_digest.h"
#include "console/x87_reference.h"

namespace console {
namespace {

using test_operands::Comparison;
using test_operands::Format;
using test_operands::HardwareCompare;
using test_operands::HardwareDivide;
using test_operands::HardwareMultiply;
using test_operands::HardwareRound;
using test_operands::HardwareText;
using test_operands::kFormats;
using test_operands::OperandStream;
using test_operands::Outcome;
using test_operands::Soft;
using test_operands::SoftCompare;
using test_operands::SoftOutcome;
using test_operands::SoftText;

// Sanitizer and unoptimised builds run the random sets at a tenth of the size.
#ifdef EXTENDED_TEST_REDUCED
constexpr int kScale = 10;
#else
constexpr int kScale = 1;
#endif

std::string Describe(ExtendedBits a, ExtendedBits b) {
  char buffer[96];
  snprintf(buffer, sizeof(buffer), "a = %04X %016llX, b = %04X %016llX", a.sign_exponent,
           static_cast<unsigned long long>(a.significand), b.sign_exponent,
           static_cast<unsigned long long>(b.significand));
  return buffer;
}

ExtendedBits Integer(int64_t value) {
  return OperandStream::Integer(value < 0 ? -value : value, value < 0);
}

// Every share of a total up to 700, and for larger totals the shares next
// to each rounding boundary of one decimal (0.05 %, 0.15 %, ... 99.95 %):
// each bit for bit, with its text.
TEST(SoftExtendedX87Test, SharesMatchTheUnit) {
  auto check = [](int32_t comments, int32_t total) {
    ExtendedBits scaled = Integer(int64_t{comments} * 100);
    ExtendedBits divisor = Integer(total);
    Outcome hardware = HardwareDivide(scaled, divisor);
    Outcome soft = SoftOutcome([&] { return Soft(scaled) / Soft(divisor); });
    ASSERT_EQ(soft, hardware) << comments << " of " << total;
    if (hardware.failure.empty()) {
      ASSERT_EQ(SoftText(soft.bits, 6, 1), HardwareText(hardware.bits, 6, 1))
          << comments << " of " << total;
    }
  };
  for (int32_t total = 0; total <= 700; ++total) {
    for (int32_t comments = 0; comments <= total; ++comments) check(comments, total);
  }
  // Comment counts next to total × (2k + 1) / 2000, the share k / 10 + 0.05 %,
  // for totals up to the largest whose comment count times 100 still fits.
  for (int32_t total : {800, 1000, 2000, 4096, 10000, 20000, 65536, 99999, 1000000, 16777216,
                        21474836, 2147483647}) {
    for (int64_t k = 0; k < 1000; ++k) {
      int64_t middle = (total * (2 * k + 1)) / 2000;
      for (int64_t comments = middle - 1; comments <= middle + 1; ++comments) {
        if (comments < 0 || comments > total || comments > 21474836) continue;
        check(static_cast<int32_t>(comments), total);
      }
    }
  }
}

TEST(SoftExtendedX87Test, ConversionFromIntegersIsExact) {
  OperandStream stream(11);
  for (int i = 0; i < 200000 / kScale; ++i) {
    auto value = static_cast<int64_t>(stream.Next());
    long double hardware = static_cast<long double>(value);
    ExtendedBits soft = SoftExtended(value).Bits();
    ASSERT_EQ(soft.significand, BitsOf(hardware).significand) << value;
    ASSERT_EQ(soft.sign_exponent, BitsOf(hardware).sign_exponent) << value;
    auto unsigned_value = static_cast<uint64_t>(value);
    ASSERT_EQ(SoftExtended(unsigned_value).Bits().sign_exponent,
              BitsOf(static_cast<long double>(unsigned_value)).sign_exponent);
    auto small = static_cast<int32_t>(value);
    ASSERT_EQ(SoftExtended(small).Bits().significand,
              BitsOf(static_cast<long double>(small)).significand);
  }
}

TEST(SoftExtendedX87Test, RandomOperandsMatchTheUnit) {
  OperandStream stream(1);
  for (int i = 0; i < 1000000 / kScale; ++i) {
    ExtendedBits a = stream.Any();
    ExtendedBits b = stream.Any();
    ASSERT_EQ(SoftOutcome([&] { return Soft(a) * Soft(b); }), HardwareMultiply(a, b))
        << "product of " << Describe(a, b);
    ASSERT_EQ(SoftOutcome([&] { return Soft(a) / Soft(b); }), HardwareDivide(a, b))
        << "quotient of " << Describe(a, b);
    ASSERT_EQ(SoftCompare(a, b), HardwareCompare(a, b)) << "comparison of " << Describe(a, b);
  }
}

TEST(SoftExtendedX87Test, RandomValuesWriteTheSameText) {
  OperandStream stream(2);
  for (int i = 0; i < 300000 / kScale; ++i) {
    ExtendedBits value = stream.Any();
    if (!test_operands::IsCanonical(value)) continue;
    const Format& format = kFormats[static_cast<size_t>(i) % std::size(kFormats)];
    Outcome hardware = HardwareText(value, format.width, format.decimals);
    ASSERT_EQ(SoftText(value, format.width, format.decimals), hardware)
        << Describe(value, value) << " in " << format.width << ":" << format.decimals;
  }
}

// The unit's rounding to an integer as number_format.cc uses it, and the
// class's, for values from 0 to 2^64, halfway cases among them, and for as
// many negative ones: either type fails alike where the result is none.
TEST(SoftExtendedX87Test, RoundingToIntegersMatchesTheUnit) {
  OperandStream stream(3);
  for (int i = 0; i < 300000 / kScale; ++i) {
    uint64_t significand = stream.Next() | kExtendedIntegerBit;
    if (i % 2 == 0) significand &= ~(~0ULL >> (1 + stream.Below(63)));
    uint16_t sign = i % 4 < 2 ? 0 : kExtendedSign;
    ExtendedBits value{significand,
                       static_cast<uint16_t>(sign | (kExtendedBias - 2 + stream.Below(66)))};
    auto [hardware_failure, hardware] = HardwareRound(value);
    std::string failure;
    uint64_t soft = 0;
    try {
      soft = RoundToUnsigned(Soft(value));
    } catch (const Exception& e) {
      failure = e.ClassName();
    }
    ASSERT_EQ(failure, hardware_failure) << Describe(value, value);
    if (failure.empty()) {
      ASSERT_EQ(soft, hardware) << Describe(value, value);
    }
  }
}

// Where no integer fits, the x87 rounding raises EInvalidOp itself, as the
// class does, whatever the unit's masks: it converts nothing out of range.
TEST(SoftExtendedX87Test, RoundingFailsWhereNoIntegerFits) {
  const ExtendedBits kNoInteger[] = {
      {0x8000000000000000ULL, 0x403F},  // 2^64
      {0xFFFFFFFFFFFFFFFFULL, 0x4040},  // below 2^65
      {0x8000000000000000ULL, 0x7FFF},  // infinity
      {0xC000000000000000ULL, 0x7FFF},  // a quiet NaN
      {0x8000000000000000ULL, 0xBFFF},  // -1
  };
  for (ExtendedBits value : kNoInteger) {
    std::string failure;
    asm volatile("fninit" ::: "memory");  // every exception masked
    try {
      RoundToUnsigned(test_operands::Hardware(value));
    } catch (const Exception& e) {
      failure = e.ClassName();
    }
    EXPECT_EQ(failure, "EInvalidOp") << Describe(value, value);
  }
}

// The table of powers of ten that FormatReal scales by holds what the
// compiler makes of the decimal constants.
TEST(SoftExtendedX87Test, PowersOfTenAreTheCompilersRounding) {
  const long double literals[] = {1e1L,   1e2L,   1e4L,   1e8L,    1e16L,   1e32L,  1e64L,
                                  1e128L, 1e256L, 1e512L, 1e1024L, 1e2048L, 1e4096L};
  ASSERT_EQ(std::size(literals), std::size(detail::kPowersOfTen));
  for (size_t j = 0; j < std::size(literals); ++j) {
    EXPECT_EQ(BitsOf(literals[j]).sign_exponent, detail::kPowersOfTen[j].sign_exponent) << j;
    EXPECT_EQ(BitsOf(literals[j]).significand, detail::kPowersOfTen[j].significand) << j;
  }
}

struct UnitEngine {
  Outcome Multiply(ExtendedBits a, ExtendedBits b) const { return HardwareMultiply(a, b); }
  Outcome Divide(ExtendedBits a, ExtendedBits b) const { return HardwareDivide(a, b); }
  Comparison Compare(ExtendedBits a, ExtendedBits b) const { return HardwareCompare(a, b); }
  Outcome Text(ExtendedBits value, int32_t width, int32_t decimals) const {
    return HardwareText(value, width, decimals);
  }
};

// The digest that every processor's run of the layer's class must give.
TEST(SoftExtendedX87Test, TheUnitGivesTheDigest) {
  EXPECT_EQ(test_operands::DigestOf(UnitEngine{}), test_operands::kUnitDigest);
}

// The stored file is what write_extended_cases writes from the unit now,
// line by line: each case's result is the unit's, and no case is missing.
TEST(SoftExtendedX87Test, StoredCasesAreTheUnits) {
  std::istringstream written(test_operands::WriteCases(test_operands::UnitCases{}));
  std::string line;
  size_t index = 0;
  while (std::getline(written, line)) {
    ASSERT_LT(index, test_operands::kStoredUnitCaseLines) << "missing from the file: " << line;
    EXPECT_EQ(test_operands::kStoredUnitCases[index], line) << "line " << index + 1;
    ++index;
  }
  EXPECT_EQ(index, test_operands::kStoredUnitCaseLines) << "lines beyond the unit's";
}

}  // namespace
}  // namespace console
