/*
 * Checks line editing by typing key strings into a LineBuffer and comparing the stored text, the
 * echo and whether the line ended. AfterLines types the earlier lines through ApplyKey too, so
 * recall meets the same leftovers that real typing leaves. Type then feeds the keys under test,
 * and the tables use a fresh buffer for each case.
 */
#include "baseconvert/line_input.h"

#include <gtest/gtest.h>

#include <string>

#include "baseconvert/keys.h"

namespace baseconvert {
namespace {

// Types `keys` into the line; gives the echo, and whether Enter ended it.
struct Typed {
  std::string echo;
  bool ended = false;
};

Typed Type(LineBuffer& line, std::string_view keys) {
  Typed typed;
  // Only the last key's result is kept, so `ended` reports an Enter just when it is the final key.
  // The cast keeps \xe9 at 233; as a negative value ApplyKey would ignore it.
  for (char c : keys) typed.ended = ApplyKey(line, static_cast<unsigned char>(c), typed.echo);
  return typed;
}

std::string TextOf(const LineBuffer& line) {
  return std::string(reinterpret_cast<const char*>(line.bytes), line.length);
}

// The lines typed before, each ended with Enter.
LineBuffer AfterLines(std::initializer_list<std::string_view> lines) {
  LineBuffer line;
  for (std::string_view typed : lines) {
    StartLine(line);
    Type(line, typed);
    Type(line, "\r");
  }
  // Clears the length but not the bytes, so TextOf starts empty while recall can still reach the
  // last line.
  StartLine(line);
  return line;
}

const std::string kRubOut = "\b \b";

TEST(LineInputTest, EditingKeys) {
  struct Case {
    const char* name;
    std::string keys;
    std::string text;
    std::string echo;
  } cases[] = {
      {"printable", "a Z~\xe9", "a Z~\xe9", "a Z~\xe9"},
      {"Backspace", "abc\b", "ab", "abc" + kRubOut},
      {"Ctrl-S", "abc\x13\x13", "a", "abc" + kRubOut + kRubOut},
      {"Backspace on an empty line", "\b\x13", "", ""},
      {"Esc",
       "abc\x1b"
       "d",
       "d", "abc" + kRubOut + kRubOut + kRubOut + "d"},
      {"Ctrl-A", "ab\x01", "", "ab" + kRubOut + kRubOut},
      {"ignored keys", std::string("a\x1a\x03\t\n\x00", 6) + "b", "ab", "ab"},
      {"DEL is a character of the line", "\x7f", "\x7f", "\x7f"},
      {"no recall on the first line", "\x04\x06", "", ""},
  };
  for (const Case& c : cases) {
    LineBuffer line = AfterLines({});
    Typed typed = Type(line, c.keys);
    EXPECT_EQ(TextOf(line), c.text) << c.name;
    EXPECT_EQ(typed.echo, c.echo) << c.name;
    EXPECT_FALSE(typed.ended) << c.name;
  }
}

TEST(LineInputTest, KeysWithoutCharacterAreIgnored) {
  LineBuffer line = AfterLines({});
  std::string echo;
  // Passed directly, since Type sends codes up to 255 and this one is 256.
  EXPECT_FALSE(ApplyKey(line, kNoCharacter, echo));
  EXPECT_EQ(echo, "");
  EXPECT_EQ(line.length, 0);
}

TEST(LineInputTest, EnterEndsTheLineWithCrLf) {
  LineBuffer line = AfterLines({});
  Typed typed = Type(line, "12\r");
  EXPECT_TRUE(typed.ended);
  EXPECT_EQ(typed.echo, "12\r\n");
  // Reads 4 bytes itself because TextOf stops at length 2, before the CR LF.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.bytes), 4), "12\r\n");
  EXPECT_EQ(line.read_position, 0);
  EXPECT_EQ(line.end_position, 4);
}

TEST(LineInputTest, AtMost126Characters) {
  LineBuffer line = AfterLines({});
  // The last 4 keys are neither stored nor echoed.
  Typed typed = Type(line, std::string(130, 'x'));
  EXPECT_EQ(TextOf(line), std::string(126, 'x'));
  EXPECT_EQ(typed.echo, std::string(126, 'x'));
  // Editing keys still work on a full line.
  EXPECT_EQ(Type(line, "\by").echo, kRubOut + "y");
  EXPECT_TRUE(Type(line, "\r").ended);
  EXPECT_EQ(line.end_position, 128);
}

// After "abcdefgh" and "xy" the buffer holds x y CR LF e f g h CR LF and the limit is 4. Ctrl-F
// alone stops at the CR and gives "xy". Typing "wxyzq" overwrites the CR and raises the limit to
// 5, so the f at index 5 is not recalled.
TEST(LineInputTest, RecallFromThePreviousLine) {
  struct Case {
    const char* name;
    std::initializer_list<std::string_view> before;
    std::string keys;
    std::string text;
  } cases[] = {
      {"Ctrl-D takes one character", {"hello"}, "\x04\x04", "he"},
      {"Ctrl-F takes the rest of it", {"hello"}, "xy\x06", "xyllo"},
      {"a longer line typed now", {"hi"}, "hello\x06", "hello"},
      {"characters typed and removed", {"hi"}, "abcdef\x1b\x06", "abcdef"},
      // "xy" stands in front of what is left of "abcdefgh": the limit stops
      // recall after the 5 characters typed and removed on this line.
      {"recall stops at the limit", {"abcdefgh", "xy"}, "wxyzq\x1b\x06", "wxyzq"},
      {"recall stops at the line end", {"abcdefgh", "xy"}, "\x06\x04", "xy"},
  };
  for (const Case& c : cases) {
    LineBuffer line = AfterLines(c.before);
    Type(line, c.keys);
    EXPECT_EQ(TextOf(line), c.text) << c.name;
  }
}

TEST(LineInputTest, RecallEchoesWhatItTakes) {
  LineBuffer line = AfterLines({"ab"});
  EXPECT_EQ(Type(line, "\x06").echo, "ab");
}

}  // namespace
}  // namespace baseconvert
