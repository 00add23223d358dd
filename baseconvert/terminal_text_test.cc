#include "baseconvert/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace baseconvert {
namespace {

// The PC's character for every code, written out by code point; BEL, BS, LF
// and CR are null here, as they act on the terminal instead. Eight codes a
// row.
// clang-format off
const char* const kCodePage437[256] = {
    " ",      "\u263A", "\u263B", "\u2665", "\u2666", "\u2663", "\u2660", nullptr,
    nullptr,  "\u25CB", nullptr,  "\u2642", "\u2640", nullptr,  "\u266B", "\u263C",
    "\u25BA", "\u25C4", "\u2195", "\u203C", "\u00B6", "\u00A7", "\u25AC", "\u21A8",
    "\u2191", "\u2193", "\u2192", "\u2190", "\u221F", "\u2194", "\u25B2", "\u25BC",
    " ",      "!",      "\"",     "#",      "$",      "%",      "&",      "'",
    "(",      ")",      "*",      "+",      ",",      "-",      ".",      "/",
    "0",      "1",      "2",      "3",      "4",      "5",      "6",      "7",
    "8",      "9",      ":",      ";",      "<",      "=",      ">",      "?",
    "@",      "A",      "B",      "C",      "D",      "E",      "F",      "G",
    "H",      "I",      "J",      "K",      "L",      "M",      "N",      "O",
    "P",      "Q",      "R",      "S",      "T",      "U",      "V",      "W",
    "X",      "Y",      "Z",      "[",      "\\",     "]",      "^",      "_",
    "`",      "a",      "b",      "c",      "d",      "e",      "f",      "g",
    "h",      "i",      "j",      "k",      "l",      "m",      "n",      "o",
    "p",      "q",      "r",      "s",      "t",      "u",      "v",      "w",
    "x",      "y",      "z",      "{",      "|",      "}",      "~",      "\u2302",
    "\u00C7", "\u00FC", "\u00E9", "\u00E2", "\u00E4", "\u00E0", "\u00E5", "\u00E7",
    "\u00EA", "\u00EB", "\u00E8", "\u00EF", "\u00EE", "\u00EC", "\u00C4", "\u00C5",
    "\u00C9", "\u00E6", "\u00C6", "\u00F4", "\u00F6", "\u00F2", "\u00FB", "\u00F9",
    "\u00FF", "\u00D6", "\u00DC", "\u00A2", "\u00A3", "\u00A5", "\u20A7", "\u0192",
    "\u00E1", "\u00ED", "\u00F3", "\u00FA", "\u00F1", "\u00D1", "\u00AA", "\u00BA",
    "\u00BF", "\u2310", "\u00AC", "\u00BD", "\u00BC", "\u00A1", "\u00AB", "\u00BB",
    "\u2591", "\u2592", "\u2593", "\u2502", "\u2524", "\u2561", "\u2562", "\u2556",
    "\u2555", "\u2563", "\u2551", "\u2557", "\u255D", "\u255C", "\u255B", "\u2510",
    "\u2514", "\u2534", "\u252C", "\u251C", "\u2500", "\u253C", "\u255E", "\u255F",
    "\u255A", "\u2554", "\u2569", "\u2566", "\u2560", "\u2550", "\u256C", "\u2567",
    "\u2568", "\u2564", "\u2565", "\u2559", "\u2558", "\u2552", "\u2553", "\u256B",
    "\u256A", "\u2518", "\u250C", "\u2588", "\u2584", "\u258C", "\u2590", "\u2580",
    "\u03B1", "\u00DF", "\u0393", "\u03C0", "\u03A3", "\u03C3", "\u00B5", "\u03C4",
    "\u03A6", "\u0398", "\u03A9", "\u03B4", "\u221E", "\u03C6", "\u03B5", "\u2229",
    "\u2261", "\u00B1", "\u2265", "\u2264", "\u2320", "\u2321", "\u00F7", "\u2248",
    "\u00B0", "\u2219", "\u00B7", "\u221A", "\u207F", "\u00B2", "\u25A0", "\u00A0",
};
// clang-format on

TEST(TerminalTextTest, EveryCodeShowsAsItsCodePage437Character) {
  for (int code = 0; code < 256; ++code) {
    std::string byte(1, static_cast<char>(code));
    const char* shown = kCodePage437[code];
    EXPECT_EQ(TerminalText(byte, true), shown != nullptr ? shown : byte) << code;
  }
}

TEST(TerminalTextTest, ControlCharactersBecomeSymbols) {
  // BEL, BS, CR and LF act on the terminal as on the PC screen.
  EXPECT_EQ(TerminalText("ab\a\b\r\n~", true), "ab\a\b\r\n~");
  EXPECT_EQ(TerminalText("\x1b[2J", true), "\u2190[2J");
  EXPECT_EQ(TerminalText(std::string_view("\x01\x0e\x7f\x00", 4), true), "\u263A\u266B\u2302 ");
}

// A byte above 127 would start or continue a UTF-8 sequence, or be a C1
// control such as CSI (155) on an 8-bit terminal: it shows as its character
// on the PC screen instead.
TEST(TerminalTextTest, UpperHalfShowsAsCodePage437) {
  struct Case {
    const char* bytes;
    const char* shown;
  } cases[] = {
      {"\x80", "\u00C7"},
      {"\x82", "\u00E9"},
      {"\x9b", "\u00A2"},
      {"\x9d", "\u00A5"},
      {"\x9e", "\u20A7"},
      {"\xb0", "\u2591"},
      {"\xc2\x9b"
       "2J",
       "\u252C\u00A2"
       "2J"},
      {"\xe0", "\u03B1"},
      {"\xfe", "\u25A0"},
      {"\xff", "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalText(c.bytes, true), c.shown) << c.bytes;
  // No byte from 128 to 255 goes out as it is, nor any C1 control.
  for (int code = 128; code < 256; ++code) {
    std::string shown = TerminalText(std::string(1, static_cast<char>(code)), true);
    ASSERT_GE(shown.size(), 2u) << code;
    auto lead = static_cast<unsigned char>(shown[0]);
    EXPECT_TRUE(lead >= 0xC2 && lead <= 0xEF) << code;
    if (lead == 0xC2) {
      EXPECT_GE(static_cast<unsigned char>(shown[1]), 0xA0) << code;
    }
  }
}

// Without UTF-8 only plain ASCII goes out: what it cannot show is "?".
TEST(TerminalTextTest, TerminalWithoutUtf8GetsAscii) {
  for (int code = 0; code < 256; ++code) {
    std::string byte(1, static_cast<char>(code));
    std::string shown = TerminalText(byte, false);
    bool acts = code == 7 || code == 8 || code == 10 || code == 13;
    std::string expected = code == 0 ? " " : acts || (code >= 32 && code < 127) ? byte : "?";
    EXPECT_EQ(shown, expected) << code;
  }
  EXPECT_EQ(TerminalText("\x1b[2J\xc2\x9b"
                         "1\r\n",
                         false),
            "?[2J??1\r\n");
}

TEST(TerminalTextTest, LocaleIsUtf8) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "nl_NL.utf8", true},
      {nullptr, nullptr, "nl_NL.utf_8", true},
      {nullptr, nullptr, "de_DE.UTF-8@euro", true},
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, "POSIX", false},
      {nullptr, nullptr, "nl_NL.ISO-8859-1", false},
      {nullptr, nullptr, "nl_NL.UTF-16", false},
      {nullptr, nullptr, "nl_NL.UTF-8x", false},
      {nullptr, "nl_NL.ISO-8859-15", "nl_NL.UTF-8", false},
      {"C", "nl_NL.UTF-8", "nl_NL.UTF-8", false},
      {"", "en_US.UTF-8", "C", true},
      {"", "", "en_US.UTF-8", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocaleIsUtf8(c.lc_all, c.lc_ctype, c.lang), c.utf8)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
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
