#include "baseconvert/digits_in_base.h"

#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <string>

#include "baseconvert/dos_console.h"
#include "baseconvert/memory_console.h"

namespace baseconvert {
namespace {

TEST(DigitsInBaseTest, Digits) {
  struct Case {
    int32_t value;
    uint8_t base;
    std::string digits;
  } cases[] = {
      {5, 10, "5"},
      {0, 10, "0"},
      {0, 1, "0"},
      {255, 16, "??"},
      {10, 11, ":"},
      {16, 17, "@"},
      {12, 8, "14"},
      {INT_MAX, 2, std::string(31, '1')},
      {INT_MAX, 255, "\xB1\xB2\xB1\xAF"},
      // Negative values: remainders from 1 - base to 0.
      {-1, 10, "/"},
      {-25, 10, ".+"},
      {-1588, 10, "/+(("},
      {INT_MIN, 2, "/" + std::string(31, '0')},
      // Digits from 208 on and remainders below -48 wrap around the codes.
      {208, 255, std::string(1, '\0')},
      {254, 255, "."},
      {-49, 255, "\xFF"},
  };
  for (const Case& c : cases) {
    // The unary plus prints the base as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(DigitsInBase(c.value, c.base), c.digits) << c.value << " in base " << +c.base;
  }
}

int ExitOfConversion(MemoryConsole& console, int32_t value, uint8_t base) {
  // Must come first: StartConsole reaches the device through Device(), which aborts while none is
  // set.
  UseConsoleDevice(console);
  try {
    StartConsole();
    DigitsInBase(value, base);
  } catch (const ProgramEnd& end) {
    return end.exit_code;
  }
  // ExitSequence masks its exit code to 0 to 255, so -1 can't be mistaken for one.
  return -1;
}

TEST(DigitsInBaseTest, BaseZeroIsADivisionByZero) {
  MemoryConsole console("");
  EXPECT_EQ(ExitOfConversion(console, 5, 0), 200);
  EXPECT_TRUE(std::regex_match(console.standard_output,
                               std::regex("Runtime error 200 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")));
}

TEST(DigitsInBaseTest, BaseOneNeverEndsForValuesOtherThanZero) {
  for (int32_t value : {1, -1, INT_MIN}) {
    MemoryConsole console("");
    EXPECT_EQ(ExitOfConversion(console, value, 1), 201) << value;
    EXPECT_TRUE(
        std::regex_match(console.standard_output,
                         std::regex("Runtime error 201 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")));
  }
}

}  // namespace
}  // namespace baseconvert
