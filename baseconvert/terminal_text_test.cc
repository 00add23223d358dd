#include "baseconvert/terminal_text.h"

#include <gtest/gtest.h>

namespace baseconvert {
namespace {

TEST(TerminalTextTest, ControlCharactersBecomeSymbols) {
  // BEL, BS, CR and LF act on the terminal as on the PC screen.
  EXPECT_EQ(TerminalText("ab\a\b\r\n~"), "ab\a\b\r\n~");
  // Bytes of the code page above 127 pass unchanged.
  EXPECT_EQ(TerminalText("\xC3\xA9\xFF"), "\xC3\xA9\xFF");
  EXPECT_EQ(TerminalText("\x1b[2J"), "\u2190[2J");
  EXPECT_EQ(TerminalText(std::string_view("\x01\x0e\x7f\x00", 4)), "\u263A\u266B\u2302 ");
}

}  // namespace
}  // namespace baseconvert
