// WriteInteger and WriteReal as a program sees them: the bytes that reach a
// file, blanks included.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

#include "console/text_channel.h"
#include "tests/support/written_through.h"

namespace console {
namespace {

// What one write leaves in a freshly created file.
std::string Written(const std::function<void(TextChannel&)>& write) {
  std::string bytes = test_support::WrittenThrough(write);
  // A failed write shows up as this text in the comparison, so the test reports the error number
  // and not just missing bytes.
  if (PendingIOError != 0) return "<I/O error " + std::to_string(PendingIOError) + ">";
  return bytes;
}

// An integer as an extended value, exactly.
Extended X(int32_t value) { return Extended(value); }

// 10^k at extended precision, computed at run time.
Extended TenTo(int k) {
  // Products up to 10^27 are exact in a 64-bit significand, since 5^27 still fits it; higher
  // powers pick up rounding from the multiplications, too little to reach the digits that the
  // cases here compare.
  Extended result = X(1);
  for (int i = 0; i < k; ++i) result *= X(10);
  return result;
}

// Both operands are exact, so the division is the only rounding: 5/4 is held exactly and truly
// lies halfway between 1.2 and 1.3, while 3/20 is the nearest extended value to 0.15.
Extended Ratio(int32_t numerator, int32_t denominator) { return X(numerator) / X(denominator); }

struct IntegerCase {
  int32_t value;
  int32_t width;
  std::string expected;
};

// Names each case by its values, so that the test names stay the same from
// build to build.
void PrintTo(const IntegerCase& c, std::ostream* out) { *out << c.value << ":" << c.width; }

class WriteIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(WriteIntegerTest, RightAlignsAndNeverCuts) {
  const IntegerCase& c = GetParam();
  EXPECT_EQ(Written([&](TextChannel& ch) { WriteInteger(ch, c.value, c.width); }), c.expected);
}

// In width 13 the 11 characters of -2147483648 get two blanks and the 10 of 2147483647 get three.
// A width of 0 or below, or one that the text already fills, adds none.
INSTANTIATE_TEST_SUITE_P(Cases, WriteIntegerTest,
                         ::testing::Values(IntegerCase{42, 7, "     42"}, IntegerCase{-5, 2, "-5"},
                                           IntegerCase{12345, 2, "12345"},
                                           IntegerCase{INT_MIN, 0, "-2147483648"},
                                           IntegerCase{0, 0, "0"}, IntegerCase{7, 1, "7"},
                                           IntegerCase{7, -3, "7"},
                                           IntegerCase{INT_MIN, 13, "  -2147483648"},
                                           IntegerCase{INT_MAX, 13, "   2147483647"},
                                           IntegerCase{-1, 13, std::string(11, ' ') + "-1"},
                                           // The blanks of a wide field run over several blocks.
                                           IntegerCase{5, 300, std::string(299, ' ') + "5"}));

// `decimals` picks the form: a negative count asks for scientific text, where `width` also sets
// how many digits appear.
struct RealCase {
  const char* name;
  Extended value;
  int32_t width;
  int32_t decimals;
  std::string expected;
};

// Without this overload GoogleTest would print the struct's raw bytes, among them a pointer that
// can differ from build to build.
void PrintTo(const RealCase& c, std::ostream* out) { *out << c.name; }

// One test body serves the three suites below, whose instantiation names must therefore differ.
class WriteRealTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(WriteRealTest, Text) {
  const RealCase& c = GetParam();
  EXPECT_EQ(Written([&](TextChannel& ch) { WriteReal(ch, c.value, c.width, c.decimals); }),
            c.expected)
      << c.name;
}

// The top exponent with nothing but the integer bit set is infinity; a further significand bit, as
// in kNan, makes it not a number.
const Extended kInf = MakeExtended<Extended>(0x7FFF, 0x8000000000000000ULL);
const Extended kNan = MakeExtended<Extended>(0x7FFF, 0xC000000000000000ULL);
// 10^4000 and 10^-4000 rounded to the nearest extended value, and the largest.
const Extended kHuge = MakeExtended<Extended>(0x73E6, 0xD1BA8323FE558C61ULL);
const Extended kTiny = MakeExtended<Extended>(0x0C17, 0x9C3D73864F3805C0ULL);
// 0x7FFE is the highest exponent of a finite value; one more is kept for infinity and
// not-a-number.
const Extended kLargest = MakeExtended<Extended>(0x7FFE, 0xFFFFFFFFFFFFFFFFULL);

// With decimals of 0 or more and an exponent up to 35, the first dropped digit decides the
// rounding: 6.25 gives 6.3, 3.125 gives 3.1, and 99.96 carries through three nines to 100.0. The
// sign comes from the value and not from the rounded digits, so -0.04 reads -0.0. Only 18 digits
// are produced: 1/3 to 20 decimals uses the zero before the point and 17 threes, then three zeros
// fill up.
INSTANTIATE_TEST_SUITE_P(
    Fixed, WriteRealTest,
    ::testing::Values(
        RealCase{"zero", X(0), 6, 1, "   0.0"},
        RealCase{"negative zero keeps its sign", -X(0), 6, 1, "  -0.0"},
        RealCase{"3/20 rounds up", Ratio(3, 20), 6, 1, "   0.2"},
        RealCase{"1.25 halfway rounds away", Ratio(5, 4), 6, 1, "   1.3"},
        RealCase{"6.25", Ratio(25, 4), 6, 1, "   6.3"},
        RealCase{"3.125", Ratio(25, 8), 6, 1, "   3.1"},
        RealCase{"0.05", Ratio(5, 100), 6, 1, "   0.1"},
        RealCase{"12.5", Ratio(25, 2), 6, 1, "  12.5"},
        RealCase{"100/3", Ratio(100, 3), 6, 1, "  33.3"},
        RealCase{"200/3", Ratio(200, 3), 6, 1, "  66.7"},
        RealCase{"99.95 carries", Ratio(9995, 100), 6, 1, " 100.0"},
        RealCase{"99.96 carries", Ratio(9996, 100), 6, 1, " 100.0"},
        RealCase{"100", X(100), 6, 1, " 100.0"},
        RealCase{"12345.67 is not cut", Ratio(1234567, 100), 6, 1, "12345.7"},
        RealCase{"negative", -Ratio(5, 4), 6, 1, "  -1.3"},
        RealCase{"small negative keeps the sign", -Ratio(4, 100), 6, 1, "  -0.0"},
        RealCase{"no decimals rounds away", Ratio(5, 2), 3, 0, "  3"},
        RealCase{"one half without decimals", Ratio(1, 2), 0, 0, "1"},
        RealCase{"width below the text", Ratio(1, 3), 1, 3, "0.333"},
        RealCase{"beyond 18 digits zeros follow", TenTo(20), 0, 0, "1" + std::string(20, '0')},
        RealCase{"beyond 18 digits nothing is rounded", Ratio(1, 3), 0, 20,
                 "0." + std::string(17, '3') + "000"},
        RealCase{"decimals capped at 216", X(1), 0, 300, "1." + std::string(216, '0')},
        RealCase{"exponent 35 stays fixed", X(5) * TenTo(35), 0, 0, "5" + std::string(35, '0')}));

// These texts ignore the sign of a not-a-number and the choice between fixed and scientific, but
// still take blanks: "+Inf" in width 6 gets two, and "-Inf" in width 2 stays whole.
INSTANTIATE_TEST_SUITE_P(NotANumber, WriteRealTest,
                         ::testing::Values(RealCase{"nan", kNan, 6, 1, "   Nan"},
                                           RealCase{"negative nan", -kNan, 6, 1, "   Nan"},
                                           RealCase{"plus infinity", kInf, 6, 1, "  +Inf"},
                                           RealCase{"minus infinity", -kInf, 6, 1, "  -Inf"},
                                           RealCase{"infinity is not cut", -kInf, 2, 1, "-Inf"},
                                           RealCase{"nan in scientific", kNan, 12, -1,
                                                    "         Nan"}));

// Eight characters go to everything but the digits, so width 12 shows four: 1234.5 reads
// 1.235E+0003. The digit count stays between 2 and 18: width 0 or INT_MIN still gives 10
// characters, and width 30 puts 4 blanks before the 26 of the longest text. An exponent above 35
// forces this form, and `decimals` then plays no part: 2 × 10^36 with 2 decimals shows three
// digits after the point.
INSTANTIATE_TEST_SUITE_P(
    Scientific, WriteRealTest,
    ::testing::Values(RealCase{"negative decimals", Ratio(12345, 10), 12, -1, " 1.235E+0003"},
                      RealCase{"exponent above 35", X(2) * TenTo(36), 12, 2, " 2.000E+0036"},
                      RealCase{"exponent above 35, wider", Ratio(3, 2) * TenTo(40), 20, 1,
                               " 1.50000000000E+0040"},
                      RealCase{"at least two digits", Ratio(3, 2), 0, -1, " 1.5E+0000"},
                      RealCase{"at most 18 digits, padded", Ratio(3, 2), 30, -1,
                               "     1.50000000000000000E+0000"},
                      RealCase{"negative value", -Ratio(3, 2), 10, -1, "-1.5E+0000"},
                      RealCase{"zero", X(0), 10, -1, " 0.0E+0000"},
                      // Rounding carries into a new first digit and one more exponent.
                      RealCase{"carry", Ratio(996, 100), 10, -1, " 1.0E+0001"},
                      // Scaled to 10 or more, the carry digit is the first one shown, and
                      // the rounding falls after the last one shown.
                      RealCase{"scaled to 12.56", Ratio(1256, 100), 10, -1, " 1.3E+0001"},
                      RealCase{"scaled to 15.5", Ratio(155, 10), 10, -1, " 1.6E+0001"},
                      RealCase{"scaled to 12.4", Ratio(124, 10), 10, -1, " 1.2E+0001"},
                      // Below 1 the scaling rounds b × 19728 / 65536 down, as above 10: 1/800
                      // is scaled to 12.5 with exponent -4.
                      RealCase{"small value", Ratio(1, 800), 10, -1, " 1.3E-0003"},
                      RealCase{"small negative value", -Ratio(1, 800), 10, -1, "-1.3E-0003"},
                      RealCase{"small value scaled into range", Ratio(3, 1000), 11, -1,
                               " 3.00E-0003"},
                      RealCase{"most negative width", Ratio(3, 2), INT_MIN, -1, " 1.5E+0000"},
                      // Powers of ten in the thousands keep all 18 digits exact.
                      RealCase{"huge exponent", kHuge, 26, -1, " 1.00000000000000000E+4000"},
                      RealCase{"tiny exponent", kTiny, 26, -1, " 1.00000000000000000E-4000"},
                      RealCase{"largest value", kLargest, 26, -1, " 1.18973149535723177E+4932"}));

}  // namespace
}  // namespace console
