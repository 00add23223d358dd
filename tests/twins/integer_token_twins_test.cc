// The integer-token parsers of baseconvert and of the console layer, one
// table through both.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "baseconvert/integer_token.h"
#include "console/integer_token.h"

namespace {

// They differ in one rule only: baseconvert's parser takes a sign before
// "$", and "-" negates the pattern; the console layer's takes none there.
struct TokenCase {
  std::string token;
  std::optional<int32_t> value;  // baseconvert's; none: not an integer
  bool sign_before_hex;          // the console layer's parser refuses it
};

void PrintTo(const TokenCase& c, std::ostream* out) { *out << '"' << c.token << '"'; }

const TokenCase kTokens[] = {
    // Decimal.
    {"0", 0, false},
    {"42", 42, false},
    {"+7", 7, false},
    {"-5", -5, false},
    {"-0", 0, false},
    {"2147483647", INT_MAX, false},
    {"+2147483647", INT_MAX, false},
    {"-2147483648", INT_MIN, false},
    {"0000000000000000000000000000042", 42, false},
    {"-00000000000000000000002147483648", INT_MIN, false},
    // Hexadecimal, a two's complement pattern.
    {"$0", 0, false},
    {"$ff", 255, false},
    {"$FF", 255, false},
    {"$1f", 31, false},
    {"$aBc", 0xABC, false},
    {"$7FFFFFFF", INT_MAX, false},
    {"$80000000", INT_MIN, false},
    {"$FFFFFFFF", -1, false},
    {"$000000000000FFFFFFFF", -1, false},
    // A sign before "$": the pattern, negated by "-" (wrapping at INT_MIN).
    {"-$10", -16, true},
    {"+$1F", 31, true},
    {"-$1F", -31, true},
    {"-$0", 0, true},
    {"-$7FFFFFFF", -INT_MAX, true},
    {"-$80000000", INT_MIN, true},
    {"-$FFFFFFFF", 1, true},
    {"+$FFFFFFFF", -1, true},
    {"-$", std::nullopt, true},
    {"+$", std::nullopt, true},
    {"-$100000000", std::nullopt, true},
    {"-$fg", std::nullopt, true},
    {"-$-1", std::nullopt, true},
    // Neither parser's.
    {"", std::nullopt, false},
    {"-", std::nullopt, false},
    {"+", std::nullopt, false},
    {"$", std::nullopt, false},
    {"2147483648", std::nullopt, false},
    {"+2147483648", std::nullopt, false},
    {"-2147483649", std::nullopt, false},
    {"99999999999", std::nullopt, false},
    {"$100000000", std::nullopt, false},
    {"$123456789", std::nullopt, false},
    {"$fg", std::nullopt, false},
    {"$-1", std::nullopt, false},
    {"$+1", std::nullopt, false},
    {"$$1", std::nullopt, false},
    {"0x10", std::nullopt, false},
    {"12a", std::nullopt, false},
    {"12abc", std::nullopt, false},
    {"1.5", std::nullopt, false},
    {"1-", std::nullopt, false},
    {"+-1", std::nullopt, false},
    {"--1", std::nullopt, false},
    {"-+$1", std::nullopt, false},
    {" 1", std::nullopt, false},
    {"1 ", std::nullopt, false},
    {"$ 1", std::nullopt, false},
    {std::string("1\0002", 3), std::nullopt, false},
    {"\xB9", std::nullopt, false},
};

class IntegerTokenTwinsTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(IntegerTokenTwinsTest, Baseconvert) {
  const TokenCase& c = GetParam();
  constexpr int32_t kUntouched = 12345;
  int32_t value = kUntouched;
  bool valid = baseconvert::ParseIntegerToken(c.token, &value);
  ASSERT_EQ(valid, c.value.has_value());
  EXPECT_EQ(value, valid ? *c.value : kUntouched);
}

TEST_P(IntegerTokenTwinsTest, ConsoleLayer) {
  const TokenCase& c = GetParam();
  // The column marks exactly the tokens with a sign before "$".
  bool signed_hex =
      c.token.size() >= 2 && (c.token[0] == '+' || c.token[0] == '-') && c.token[1] == '$';
  ASSERT_EQ(c.sign_before_hex, signed_hex);
  std::optional<int32_t> expected = c.sign_before_hex ? std::nullopt : c.value;
  int32_t value = 12345;
  bool valid = console::ParseIntegerToken(c.token, &value);
  ASSERT_EQ(valid, expected.has_value());
  if (valid) {
    EXPECT_EQ(value, *expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, IntegerTokenTwinsTest, ::testing::ValuesIn(kTokens));

}  // namespace
