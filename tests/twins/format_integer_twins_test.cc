// FormatInteger of the console layer and of baseconvert's DOS console, one
// table through both: the decimal text, "-" before a negative value, and
// nothing written past the length returned.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "baseconvert/console_internal.h"
#include "console/number_format.h"

namespace {

struct IntegerCase {
  int32_t value;
  std::string text;
};

void PrintTo(const IntegerCase& c, std::ostream* out) { *out << c.value; }

const IntegerCase kIntegers[] = {
    {0, "0"},
    {1, "1"},
    {-1, "-1"},
    {9, "9"},
    {10, "10"},
    {-10, "-10"},
    {99, "99"},
    {100, "100"},
    {12345, "12345"},
    {1000000000, "1000000000"},
    {-999999999, "-999999999"},
    {INT_MAX, "2147483647"},
    {-INT_MAX, "-2147483647"},
    {INT_MIN, "-2147483648"},
};

// The text that `format` writes into a buffer that is longer than the
// longest text, where what lies past the length must stay untouched.
std::string Formatted(int (*format)(int32_t, char*), int32_t value) {
  constexpr char kUntouched = '#';
  char buffer[16];
  std::memset(buffer, kUntouched, sizeof(buffer));
  int length = format(value, buffer);
  EXPECT_GT(length, 0);
  EXPECT_LE(length, 11);
  for (int i = length; i < static_cast<int>(sizeof(buffer)); ++i) EXPECT_EQ(buffer[i], kUntouched);
  return std::string(buffer, static_cast<size_t>(length < 0 ? 0 : length));
}

class FormatIntegerTwinsTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(FormatIntegerTwinsTest, ConsoleLayer) {
  EXPECT_EQ(Formatted(console::FormatInteger, GetParam().value), GetParam().text);
}

TEST_P(FormatIntegerTwinsTest, Baseconvert) {
  EXPECT_EQ(Formatted(baseconvert::FormatInteger, GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatIntegerTwinsTest, ::testing::ValuesIn(kIntegers));

}  // namespace
