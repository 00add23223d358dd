// The layer's own extended arithmetic on its own: results as the x87 unit
// gives them (the unit's bits, taken from x86), its failures with the
// messages of the report, the unit's results stored case by case, and a
// digest of many seeded operations that every processor must reproduce
// (soft_extended_x87_test.cc holds the unit to the same cases and digest).
#include "console/soft_extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/extended_cases.h"
#include "console/extended_operands.h"
#include "console/failures.h"
#include "console/real_format.h"
#include "console/soft_extended_digest.h"

namespace console {
namespace {

// Takes a signed 64-bit value, so a larger unsigned operand such as UINT64_MAX must be built with
// SoftExtended directly.
SoftExtended X(int64_t value) { return SoftExtended(value); }
// Sign and exponent come first here, while an ExtendedBits initialiser takes the significand
// first. Swapped arguments would still convert, with the significand cut to 16 bits.
SoftExtended Bits(uint16_t sign_exponent, uint64_t significand) {
  return SoftExtended::FromBits(sign_exponent, significand);
}

// 0x7FFE is the highest exponent field of a finite value; with every significand bit set, any
// larger product or quotient overflows.
const SoftExtended kMax = Bits(0x7FFE, 0xFFFFFFFFFFFFFFFFULL);
const SoftExtended kInfinity = Bits(0x7FFF, 0x8000000000000000ULL);
// Bit 62 marks the NaN as quiet. The low bit is a payload that lets the cases below tell which of
// two NaNs came through.
const SoftExtended kQuietNan = Bits(0x7FFF, 0xC000000000000001ULL);
// With the quiet bit clear, the low bit alone separates this value from infinity.
const SoftExtended kSignallingNan = Bits(0x7FFF, 0x8000000000000001ULL);
// The exponent field is not zero but the integer bit, bit 63, is clear: an encoding the unit
// rejects as an invalid operand.
const SoftExtended kUnnormal = Bits(0x3FFF, 0x4000000000000000ULL);
const SoftExtended kPseudoInfinity = Bits(0x7FFF, 0x0000000000000000ULL);
const SoftExtended kSmallestNormal = Bits(0x0001, 0x8000000000000000ULL);
// Worth 2^-16445: a zero exponent field has the scale of field 1, 2^-16382, and bit 0 lies 63
// places below the integer bit.
const SoftExtended kSmallestDenormal = Bits(0x0000, 0x0000000000000001ULL);
// Made by the division under test, so a broken quotient also shows up in the cases that use these
// two. Both values are exact in binary.
const SoftExtended kHalf = X(1) / X(2);
const SoftExtended kThreeQuarters = X(3) / X(4);

struct ResultCase {
  const char* name;
  SoftExtended result;
  uint16_t sign_exponent;
  uint64_t significand;
};

// googletest finds this overload by argument type and prints the name in place of the raw bytes of
// the case.
void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

class SoftExtendedResultTest : public testing::TestWithParam<ResultCase> {};

TEST_P(SoftExtendedResultTest, BitsAsTheUnitGivesThem) {
  const ResultCase& c = GetParam();
  // The encodings are compared, not the values: operator== takes -0 and 0 as equal and no NaN as
  // equal to itself, so it would miss a wrong sign and fail every NaN case.
  EXPECT_EQ(c.result.Bits().sign_exponent, c.sign_exponent) << c.name;
  EXPECT_EQ(c.result.Bits().significand, c.significand) << c.name;
}

// The operations run while this list is built, before any test body, so only those that raise
// nothing belong here. 300/20 is 15 = 1.875 × 2^3, hence exponent 0x3FFF + 3 and significand
// 0xF000.... In the tie rounding down, (2^32 + 1)^2 = 2^64 + 2^33 + 1 needs 65 bits; the dropped 1
// is exactly half a unit and the even neighbour lies below. In the sticky case the product is just
// above 2^-16446, half the smallest denormal: losing the bits shifted out would leave a tie and
// give 0, not 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoftExtendedResultTest,
    testing::Values(
        ResultCase{"integer", X(-2147483648), 0xC01E, 0x8000000000000000ULL},
        ResultCase{"zero from an integer is positive", X(0), 0x0000, 0},
        ResultCase{"largest unsigned", SoftExtended(UINT64_MAX), 0x403E, 0xFFFFFFFFFFFFFFFFULL},
        ResultCase{"300/20 is exact", X(300) / X(20), 0x4002, 0xF000000000000000ULL},
        ResultCase{"100/3", X(100) / X(3), 0x4004, 0x8555555555555555ULL},
        ResultCase{"200/3", X(200) / X(3), 0x4005, 0x8555555555555555ULL},
        ResultCase{"1/3 rounds up", X(1) / X(3), 0x3FFD, 0xAAAAAAAAAAAAAAABULL},
        ResultCase{"15/100", X(15) / X(100), 0x3FFC, 0x999999999999999AULL},
        ResultCase{"9995/100 rounds down", X(9995) / X(100), 0x4005, 0xC7E6666666666666ULL},
        ResultCase{"largest share below 100", X(2147483600) / X(2147483647), 0x3FFE,
                   0xFFFFFFA1FFFFFF44ULL},
        ResultCase{"quotient of significands just below 1",
                   Bits(0x3FFF, ~0ULL) / Bits(0x3FFF, 0x8000000000000001ULL), 0x3FFF,
                   0xFFFFFFFFFFFFFFFDULL},
        ResultCase{"quotient of significands just above 1/2",
                   Bits(0x3FFF, 0x8000000000000001ULL) / Bits(0x3FFF, ~0ULL), 0x3FFE,
                   0x8000000000000002ULL},
        ResultCase{"a tie rounds to even, down", X(4294967297) * X(4294967297), 0x403F,
                   0x8000000100000000ULL},
        ResultCase{"a tie rounds to even, up", X(4294967299) * X(4294967297), 0x403F,
                   0x8000000200000002ULL},
        ResultCase{"15.5 × 10^17", X(31) / X(2) * X(100000000000000000), 0x403B,
                   0xAC15A64D4ED80000ULL},
        ResultCase{"largest value halved", kMax / X(2), 0x7FFD, 0xFFFFFFFFFFFFFFFFULL},
        ResultCase{"smallest normal halved is a denormal", kSmallestNormal* kHalf, 0x0000,
                   0x4000000000000000ULL},
        ResultCase{"a denormal tie rounds to even", Bits(0x0001, 0x8000000000000001ULL) * kHalf,
                   0x0000, 0x4000000000000000ULL},
        ResultCase{"a denormal rounds up into the normals",
                   Bits(0x0001, 0xFFFFFFFFFFFFFFFFULL) * kHalf, 0x0001, 0x8000000000000000ULL},
        ResultCase{"a sticky bit from a shift of 64 into the denormals",
                   Bits(0x0001, 0xFFFFFFFFFFFFFFFFULL) * Bits(0x3FBE, 0x8000000000000001ULL),
                   0x0000, 1},
        ResultCase{"half the smallest denormal is zero", kSmallestDenormal* kHalf, 0x0000, 0},
        ResultCase{"and keeps its sign", -kSmallestDenormal* kHalf, 0x8000, 0},
        ResultCase{"three quarters of it round up", kSmallestDenormal* kThreeQuarters, 0x0000, 1},
        ResultCase{"a pseudo-denormal counts as normal", Bits(0x0000, 0x8000000000000000ULL) * X(1),
                   0x0001, 0x8000000000000000ULL},
        ResultCase{"zero times a negative", X(0) * X(-5), 0x8000, 0},
        ResultCase{"infinity over zero", kInfinity / X(0), 0x7FFF, 0x8000000000000000ULL},
        ResultCase{"zero over minus infinity", X(0) / -kInfinity, 0x8000, 0},
        ResultCase{"a quiet NaN passes", kQuietNan* X(3), 0x7FFF, 0xC000000000000001ULL},
        ResultCase{"the larger NaN wins", X(3) / Bits(0xFFFF, 0xC000000000000002ULL) * kQuietNan,
                   0xFFFF, 0xC000000000000002ULL},
        ResultCase{"of equal NaNs the positive one", -kQuietNan* kQuietNan, 0x7FFF,
                   0xC000000000000001ULL},
        ResultCase{"negation flips the sign of a NaN", -kQuietNan, 0xFFFF, 0xC000000000000001ULL}));

struct FailureCase {
  const char* name;
  // A plain function pointer delays the operation until the test can catch its failure. The
  // lambdas therefore capture nothing and use only constants of namespace scope or locals of their
  // own.
  void (*operation)();
  std::string class_name;
  std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class SoftExtendedFailureTest : public testing::TestWithParam<FailureCase> {};

// The class and message that the unit's trap would give in the report.
TEST_P(SoftExtendedFailureTest, RaisesAsTheUnitTraps) {
  const FailureCase& c = GetParam();
  try {
    c.operation();
    // Reached only when the operation returns normally; the checks in the handler would otherwise
    // be skipped and the case would pass unseen.
    ADD_FAILURE() << c.name << ": nothing raised";
  } catch (const Exception& failure) {
    EXPECT_EQ(failure.ClassName(), c.class_name) << c.name;
    EXPECT_EQ(failure.Message(), c.message) << c.name;
    // The address depends on the build, so the test asks only that one was recorded.
    EXPECT_NE(failure.Address(), nullptr) << c.name;
  }
}

const std::string kInvalid = "Invalid floating point operation";
const std::string kZeroDivide = "Floating point division by zero";
const std::string kOverflow = "Floating point overflow";

// Takes the results of the comparisons; a volatile store must be carried out, so the result counts
// as used.
volatile bool sink;

// The kind of failure depends on both operands: 0/0 is invalid, a nonzero finite value over either
// zero is a division by zero, and infinity over zero raises nothing and stands among the results
// above. Likewise a quiet NaN passes through a product but raises when ordered or made an integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoftExtendedFailureTest,
    testing::Values(
        FailureCase{"0/0", [] { X(0) / X(0); }, "EInvalidOp", kInvalid},
        FailureCase{"infinity over infinity", [] { kInfinity / -kInfinity; }, "EInvalidOp",
                    kInvalid},
        FailureCase{"zero times infinity", [] { X(0) * kInfinity; }, "EInvalidOp", kInvalid},
        FailureCase{"a signalling NaN", [] { kSignallingNan* X(1); }, "EInvalidOp", kInvalid},
        FailureCase{"a signalling NaN beside a quiet one", [] { kQuietNan / kSignallingNan; },
                    "EInvalidOp", kInvalid},
        FailureCase{"an unnormal", [] { X(1) / kUnnormal; }, "EInvalidOp", kInvalid},
        FailureCase{"a pseudo-infinity", [] { kPseudoInfinity* X(0); }, "EInvalidOp", kInvalid},
        FailureCase{"a NaN ordered", [] { sink = X(1) < kQuietNan; }, "EInvalidOp", kInvalid},
        FailureCase{"an unnormal compared", [] { sink = kUnnormal == X(1); }, "EInvalidOp",
                    kInvalid},
        FailureCase{"a NaN made an integer", [] { RoundToUnsigned(kQuietNan); }, "EInvalidOp",
                    kInvalid},
        FailureCase{"an integer beyond 64 bits", [] { RoundToUnsigned(X(1) / X(3) * kMax); },
                    "EInvalidOp", kInvalid},
        FailureCase{"1/0", [] { X(1) / X(0); }, "EZeroDivide", kZeroDivide},
        FailureCase{"a denormal over minus zero", [] { kSmallestDenormal / -X(0); }, "EZeroDivide",
                    kZeroDivide},
        FailureCase{"the largest value doubled", [] { kMax* X(2); }, "EOverflow", kOverflow},
        FailureCase{"rounded up beyond the largest",
                    [] { kMax* Bits(0x3FFF, 0x8000000000000001ULL); }, "EOverflow", kOverflow},
        FailureCase{"divided into overflow", [] { kMax / kHalf; }, "EOverflow", kOverflow},
        FailureCase{"a compound assignment",
                    [] {
                      // The constant cannot be assigned to, so the product goes into a copy.
                      SoftExtended value = kMax;
                      value *= kMax;
                    },
                    "EOverflow", kOverflow}));

TEST(SoftExtendedTest, ComparesAsTheUnit) {
  EXPECT_TRUE(X(-1) < X(0));
  // Zeros of either sign are equal although their encodings differ.
  EXPECT_TRUE(-X(0) == X(0));
  EXPECT_TRUE(-X(0) >= X(0));
  EXPECT_TRUE(kSmallestDenormal < kSmallestNormal);
  // Exponent fields 0 and 1 share one scale, so with the integer bit set both encodings mean
  // 2^-16382.
  EXPECT_TRUE(Bits(0x0000, 0x8000000000000000ULL) == kSmallestNormal);
  EXPECT_TRUE(kInfinity >= kMax);
  EXPECT_TRUE(-kInfinity < -kMax);
  // For two negatives the larger magnitude is the smaller value; both directions are checked so
  // that a comparison of magnitudes alone fails.
  EXPECT_TRUE(X(-3) < X(-2));
  EXPECT_FALSE(X(-2) < X(-3));
  EXPECT_FALSE(kQuietNan == kQuietNan);  // quiet: no failure
}

TEST(SoftExtendedTest, RoundsToIntegersToNearestEven) {
  struct Case {
    SoftExtended value;
    uint64_t expected;
  };
  // Halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, and 3.5 gives 4, where
  // rounding halves up would give 1 and 3 for the first and third. UINT64_MAX needs all 64
  // significand bits and must come back unchanged.
  for (const Case& c : {Case{kHalf, 0}, Case{X(3) / X(2), 2}, Case{X(5) / X(2), 2},
                        Case{X(7) / X(2), 4}, Case{kThreeQuarters, 1}, Case{-X(0), 0},
                        Case{kSmallestDenormal, 0}, Case{SoftExtended(UINT64_MAX), UINT64_MAX},
                        Case{X(31) / X(2) * X(100000000000000000), 1550000000000000000ULL}}) {
    EXPECT_EQ(RoundToUnsigned(c.value), c.expected);
  }
}

// Each stored case gives the unit's result, named by its line and
// operands; the file's cases are the structured set, each once and in order.
TEST(SoftExtendedTest, GivesTheUnitsStoredResults) {
  // The generated set and the stored lines are walked in step: `next` marks the generated case
  // that the coming stored case must match, with comment lines skipped on both sides.
  std::vector<std::string> lines = test_operands::CaseLines();
  size_t next = 0;
  for (size_t i = 0; i < test_operands::kStoredUnitCaseLines; ++i) {
    std::string_view line = test_operands::kStoredUnitCases[i];
    if (line.empty() || line[0] == '#') continue;
    size_t equals = line.find(" = ");
    // Must stop here: with npos, adding 3 would wrap round and cut the expected text from the
    // wrong place.
    ASSERT_NE(equals, std::string_view::npos) << "line " << i + 1 << ": " << line;
    std::string_view left = line.substr(0, equals);
    std::string_view expected = line.substr(equals + 3);
    while (next < lines.size() && lines[next][0] == '#') ++next;
    // Guards the access to lines[next] below when the file holds more cases than the set.
    ASSERT_LT(next, lines.size()) << "line " << i + 1 << " is no case of the set: " << left;
    // Moves on even after a mismatch, so one altered case is reported once, while a missing or
    // extra one shifts all that follow.
    EXPECT_EQ(left, lines[next++]) << "line " << i + 1;
    std::optional<std::string> result = test_operands::ResultOf(test_operands::SoftCases{}, left);
    ASSERT_TRUE(result.has_value()) << "line " << i + 1 << ": " << line;
    EXPECT_EQ(*result, expected) << "line " << i + 1 << ": " << left;
  }
  while (next < lines.size() && lines[next][0] == '#') ++next;
  // The message is evaluated only on failure, when `next` is still below the size, so the index is
  // valid.
  EXPECT_EQ(next, lines.size()) << "missing from the file: " << lines[next];
}

// The same seeded operations give the same digest here as on the unit.
TEST(SoftExtendedTest, SeededOperationsGiveTheUnitsDigest) {
  // A mismatch says only that some operation differs; the stored cases above are what name the
  // operands. The x87 test checks the same constant against the unit, so it must not be changed to
  // suit this class alone.
  EXPECT_EQ(test_operands::SoftDigest(), test_operands::kUnitDigest);
}

}  // namespace
}  // namespace console
