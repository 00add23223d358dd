// FormatInteger of the console layer and of baseconvert's DOS console, one
// table through both: the decimal text, "-" before a negative value, and
// nothing written past the length returned.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "baseconvert/console_internal.h"
#include "console/number_format.h"
#include "tests/twins/written_text.h"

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

class FormatIntegerTwinsTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(FormatIntegerTwinsTest, ConsoleLayer) {
  int32_t value = GetParam().value;
  EXPECT_EQ(twins::Written([&](char* out) { return console::FormatInteger(value, out); }, 11),
            GetParam().text);
}

TEST_P(FormatIntegerTwinsTest, Baseconvert) {
  int32_t value = GetParam().value;
  EXPECT_EQ(twins::Written([&](char* out) { return baseconvert::FormatInteger(value, out); }, 11),
            GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatIntegerTwinsTest, ::testing::ValuesIn(kIntegers));

}  // namespace
