/*
 * Runs one test body over three tables of tokens and compares both the verdict and the value of
 * ParseIntegerToken. The entries sit on both sides of the 32-bit limits, so a range check that is
 * off by one fails.
 */
#include "console/integer_token.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace console {
namespace {

struct TokenCase {
  std::string token;
  std::optional<int32_t> value;  // none: not an integer
};

// Must stay in the namespace of TokenCase, where GoogleTest finds it by argument-dependent lookup.
void PrintTo(const TokenCase& c, std::ostream* out) { *out << '"' << c.token << '"'; }

class IntegerTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(IntegerTokenTest, Value) {
  const TokenCase& c = GetParam();
  // No case expects 12345, so a success that stores nothing is caught.
  int32_t value = 12345;
  bool valid = ParseIntegerToken(c.token, &value);
  // Stops on a mismatch, so the dereference below is reached only with a value present.
  ASSERT_EQ(valid, c.value.has_value());
  if (valid) {
    EXPECT_EQ(value, *c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Decimal, IntegerTokenTest,
    ::testing::Values(TokenCase{"0", 0}, TokenCase{"42", 42}, TokenCase{"+7", 7},
                      TokenCase{"-5", -5}, TokenCase{"2147483647", INT_MAX},
                      TokenCase{"-2147483648", INT_MIN}, TokenCase{"+2147483647", INT_MAX},
                      TokenCase{"-0", 0}, TokenCase{"0000000000000000000000000000042", 42},
                      TokenCase{"-00000000000000000000002147483648", INT_MIN}));

// Eight digits fill the pattern: $80000000 has only the sign bit set and reads as INT_MIN.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, IntegerTokenTest,
                         ::testing::Values(TokenCase{"$ff", 255}, TokenCase{"$FF", 255},
                                           TokenCase{"$aBc", 0xABC}, TokenCase{"$0", 0},
                                           TokenCase{"$7FFFFFFF", INT_MAX},
                                           TokenCase{"$80000000", INT_MIN},
                                           TokenCase{"$FFFFFFFF", -1},
                                           TokenCase{"$000000000000FFFFFFFF", -1}));

// "$100000000" is one past 32 bits, "+-1" fails because only one sign is stripped, and "\xB9" is
// negative where char is signed.
INSTANTIATE_TEST_SUITE_P(
    Invalid, IntegerTokenTest,
    ::testing::Values(TokenCase{"", std::nullopt}, TokenCase{"2147483648", std::nullopt},
                      TokenCase{"-2147483649", std::nullopt},
                      TokenCase{"99999999999", std::nullopt}, TokenCase{"12a", std::nullopt},
                      TokenCase{"-", std::nullopt}, TokenCase{"+", std::nullopt},
                      TokenCase{"$", std::nullopt}, TokenCase{"-$1F", std::nullopt},
                      TokenCase{"+$1F", std::nullopt}, TokenCase{"0x10", std::nullopt},
                      TokenCase{"$100000000", std::nullopt}, TokenCase{"$fg", std::nullopt},
                      TokenCase{"+-1", std::nullopt}, TokenCase{"--1", std::nullopt},
                      TokenCase{"1-", std::nullopt}, TokenCase{"1.5", std::nullopt},
                      TokenCase{"$-1", std::nullopt}, TokenCase{"\xB9", std::nullopt}));

}  // namespace
}  // namespace console
