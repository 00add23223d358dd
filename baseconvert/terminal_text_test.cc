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

// For a console that takes UTF-16: every code shows as the PC's character
// for it, except the four that act on the screen.
TEST(TerminalTextTest, ConsoleTextIsThePcCharacters) {
  struct Case {
    std::string_view bytes;
    std::u16string shown;
  } cases[] = {
      {"ab\a\b\r\n~", u"ab\a\b\r\n~"},
      {"\033c", u"\u2190c"},
      {"\x01\x02\x0c\x1f\x7f", u"\u263A\u263B\u2640\u25BC\u2302"},
      {std::string_view("\x00\x09", 2), u" \u25CB"},
      {"\x82\x9b\xff", u"\u00E9\u00A2\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConsoleText(c.bytes), c.shown) << c.bytes;
  // One character for each byte, and nothing else below 32 but the four.
  for (int code = 0; code < 256; ++code) {
    std::u16string shown = ConsoleText(std::string(1, static_cast<char>(code)));
    ASSERT_EQ(shown.size(), 1u) << code;
    bool acts = code == 7 || code == 8 || code == 10 || code == 13;
    EXPECT_EQ(shown[0] < 32 || shown[0] == 127 || (shown[0] >= 128 && shown[0] < 160), acts)
        << code;
  }
}

}  // namespace
}  // namespace baseconvert
