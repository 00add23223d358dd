// FormatHex of the console layer and of baseconvert's report, one table
// through both: upper-case digits, leading zeros up to the least number of
// digits, never cut, and nothing written past the length returned.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "baseconvert/runtime_error_report.h"
#include "console/number_format.h"
#include "tests/twins/written_text.h"

namespace {

struct HexCase {
  uint64_t value;
  int min_digits;
  std::string text;
};

void PrintTo(const HexCase& c, std::ostream* out) { *out << c.value << " in " << c.min_digits; }

const HexCase kHex[] = {
    {0, 0, "0"},
    {0, 1, "0"},
    {0, 4, "0000"},
    {0xF, 1, "F"},
    {0x10, 1, "10"},
    {0xABCDEF, 0, "ABCDEF"},
    {0x1A2B, 8, "00001A2B"},
    {0x1A2B, 4, "1A2B"},
    {0xFFFF, 4, "FFFF"},
    {0x10000, 4, "10000"},  // never cut to the least number of digits
    {0x123, 16, "0000000000000123"},
    {0x8000000000000000ULL, 1, "8000000000000000"},
    {UINT64_MAX, 0, "FFFFFFFFFFFFFFFF"},
    {UINT64_MAX, 16, "FFFFFFFFFFFFFFFF"},
};

class FormatHexTwinsTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(FormatHexTwinsTest, ConsoleLayer) {
  const HexCase& c = GetParam();
  EXPECT_EQ(
      twins::Written([&](char* out) { return console::FormatHex(c.value, c.min_digits, out); }, 16),
      c.text);
}

TEST_P(FormatHexTwinsTest, Baseconvert) {
  const HexCase& c = GetParam();
  EXPECT_EQ(twins::Written(
                [&](char* out) { return baseconvert::FormatHex(c.value, c.min_digits, out); }, 16),
            c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatHexTwinsTest, ::testing::ValuesIn(kHex));

}  // namespace
