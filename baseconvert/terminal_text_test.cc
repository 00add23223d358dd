#include "baseconvert/terminal_text.h"

#include <gtest/gtest.h>

namespace baseconvert {
namespace {

TEST(TerminalTextTest, ControlCharactersBecomeSymbols) {
  // BEL, BS, CR and LF act on the terminal as on the PC screen.
  EXPECT_EQ(TerminalText("ab\a\b\r\n~"), "ab\a\b\r\n~");
  EXPECT_EQ(TerminalText("\x1b[2J"), "\u2190[2J");
  EXPECT_EQ(TerminalText(std::string_view("\x01\x0e\x7f\x00", 4)), "\u263A\u266B\u2302 ");
}

// A byte above 127 would start or continue a UTF-8 sequence, or be a C1
// control such as CSI (155) on an 8-bit terminal: it shows as its character
// on the PC screen instead.
TEST(TerminalTextTest, UpperHalfShowsAsCodePage437) {
  struct Case {
    const char* bytes;
    const char* shown;
  } cases[] = {
      {"\x80", "\u00C7"},          {"\x82", "\u00E9"},        {"\x9b", "\u00A2"},
      {"\x9d", "\u00A5"},          {"\x9e", "\u20A7"},        {"\xb0", "\u2591"},
      {"\xc2\x9b" "2J", "\u252C\u00A2" "2J"},                 {"\xe0", "\u03B1"},
      {"\xfe", "\u25A0"},          {"\xff", "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalText(c.bytes), c.shown) << c.bytes;
  // No byte from 128 to 255 goes out as it is, nor any C1 control.
  for (int code = 128; code < 256; ++code) {
    std::string shown = TerminalText(std::string(1, static_cast<char>(code)));
    ASSERT_GE(shown.size(), 2u) << code;
    auto lead = static_cast<unsigned char>(shown[0]);
    EXPECT_TRUE(lead >= 0xC2 && lead <= 0xEF) << code;
    if (lead == 0xC2) {
      EXPECT_GE(static_cast<unsigned char>(shown[1]), 0xA0) << code;
    }
  }
}

}  // namespace
}  // namespace baseconvert
