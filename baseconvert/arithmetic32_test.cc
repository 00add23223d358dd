/*
 * Checks the 32-bit operations at the edges of their range and the stop on a zero divisor. The
 * sums, products and quotients are plain calls compared with fixed results. The stop needs a
 * console in memory, since it shows buffered text, writes a report and surfaces here as a
 * ProgramEnd exception.
 */
#include "baseconvert/arithmetic32.h"

#include <gtest/gtest.h>

#include <climits>
#include <regex>

#include "baseconvert/dos_console.h"
#include "baseconvert/memory_console.h"

namespace baseconvert {
namespace {

TEST(Arithmetic32Test, ProductsAndSumsWrapAround) {
  EXPECT_EQ(Multiply32(65536, 65536), 0);
  // 9999999990 less twice 4294967296 leaves 1410065398.
  EXPECT_EQ(Multiply32(10, 999999999), 1410065398);
  EXPECT_EQ(Multiply32(-1, INT_MIN), INT_MIN);
  EXPECT_EQ(Multiply32(-7, 6), -42);
  EXPECT_EQ(Add32(INT_MAX, 1), INT_MIN);
  EXPECT_EQ(Add32(INT_MIN, -1), INT_MAX);
}

TEST(Arithmetic32Test, DivisionTruncatesTowardZero) {
  struct Case {
    int32_t a, b, quotient, remainder;
  } cases[] = {
      {7, 2, 3, 1},
      {-7, 2, -3, -1},
      {7, -2, -3, 1},
      {-7, -2, 3, -1},
      {0, 5, 0, 0},
      {-1, 10, 0, -1},
      {INT_MIN, -1, INT_MIN, 0},
      {INT_MIN, 255, -8421504, -128},
  };
  // In the last case 8421504 * 255 is 2147483520, which leaves 128, negative like the dividend.
  for (const Case& c : cases) {
    QuotientRemainder result = DivideWithRemainder32(c.a, c.b);
    EXPECT_EQ(result.quotient, c.quotient) << c.a << " / " << c.b;
    EXPECT_EQ(result.remainder, c.remainder) << c.a << " / " << c.b;
  }
}

TEST(Arithmetic32Test, ZeroDivisorStopsWithError200) {
  MemoryConsole console("");
  UseConsoleDevice(console);
  // Stays -1 if nothing ends the program, so the check below fails.
  int exit_code = -1;
  try {
    StartConsole();
    WriteText("before", 0);
    DivideWithRemainder32(1, 0);
  } catch (const ProgramEnd& end) {
    exit_code = end.exit_code;
  }
  EXPECT_EQ(exit_code, 200);
  // Text still in the output buffer reaches the screen before the report.
  EXPECT_EQ(console.screen, "before");
  EXPECT_TRUE(std::regex_match(console.standard_output,
                               std::regex("Runtime error 200 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")));
}

}  // namespace
}  // namespace baseconvert
