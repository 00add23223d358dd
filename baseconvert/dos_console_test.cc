/*
 * Drives the console's input, output, break, wait and ending functions against a MemoryConsole,
 * which supplies scripted keys and records what reaches the screen and standard output. RunOn
 * installs and starts the console, runs a body and catches the ProgramEnd by which an ended
 * program comes back to the test. PendingIOError is shared by all console calls and silences reads
 * and writes while it is set, so a body that goes on after an error has to clear it first. Screen
 * text is checked apart from standard output, where the run-time error report goes.
 */
#include "baseconvert/dos_console.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <regex>
#include <string>

#include "baseconvert/memory_console.h"

namespace baseconvert {
namespace {

// Runs `body` on a started console; the exit code it ended with, or -1 when
// it returned.
int RunOn(MemoryConsole& console, const std::function<void()>& body) {
  UseConsoleDevice(console);
  try {
    StartConsole();
    body();
  } catch (const ProgramEnd& end) {
    return end.exit_code;
  }
  // Lies outside the 0 to 255 that ExitSequence passes on, so a body that returned differs from
  // one that ended with any code.
  return -1;
}

// The segment and offset come from a return address and depend on the build, so only their form of
// four hexadecimal digits each is matched.
const std::regex kReport106("Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");

// A token ends at a blank or after 32 characters, and what follows stays in the line. Thus 32
// zeros and a "7" give 0 with "7" left over, and the 35-digit row fails with 106 and leaves "345".
// Blank lines before a number are passed over, and the end of the keys gives 0 without an error.
TEST(ReadIntegerTest, Tokens) {
  struct Case {
    std::string keys;
    int32_t value;
    uint16_t error;
    std::string rest;  // what is left of the line
  } cases[] = {
      {"+12", 12, 0, ""},
      {"$1F", 31, 0, ""},
      {"$1f", 31, 0, ""},
      {"-$10", -16, 0, ""},
      {"   42", 42, 0, ""},
      {"-2147483648", INT_MIN, 0, ""},
      {"2147483647", INT_MAX, 0, ""},
      {"$FFFFFFFF", -1, 0, ""},
      {"$000000001", 1, 0, ""},
      {"-$80000000", INT_MIN, 0, ""},
      {"12abc", 0, 106, ""},
      {"1.5", 0, 106, ""},
      {"-", 0, 106, ""},
      {"$", 0, 106, ""},
      {"-$", 0, 106, ""},
      {"+-1", 0, 106, ""},
      {"0x10", 0, 106, ""},
      {"2147483648", 0, 106, ""},
      {"-2147483649", 0, 106, ""},
      {"$123456789", 0, 106, ""},
      {std::string(32, '0') + "7", 0, 0, "7"},
      {"12345678901234567890123456789012345", 0, 106, "345"},
      {"16 99", 16, 0, " 99"},
      {"\n  \n5 ", 5, 0, " "},
      {"", 0, 0, ""},
      {"\n\n", 0, 0, ""},
      {"8", 8, 0, ""},
  };
  for (const Case& c : cases) {
    MemoryConsole console(c.keys + "\n");
    // No row expects -99, so a run that ended before ReadInteger returned would show up as a wrong
    // value.
    int32_t value = -99;
    std::string rest;
    RunOn(console, [&] {
      value = ReadInteger();
      EXPECT_EQ(PendingIOError, c.error) << c.keys;
      // ReadLineText gives an empty text while an error is pending, so without this the "345" of
      // the too long token would not be seen.
      PendingIOError = 0;
      rest = ReadLineText(255);
    });
    EXPECT_EQ(value, c.value) << c.keys;
    EXPECT_EQ(rest, c.rest) << c.keys;
  }
}

// A screen that refuses the echo of the typed line is the first failure, so
// it stands also when the line holds no number.
TEST(ReadIntegerTest, ARefusedEchoComesFirst) {
  for (const char* keys : {"abc\n", "12\n"}) {
    SCOPED_TRACE(keys);
    MemoryConsole console(keys);
    console.screen_limit = 0;
    RunOn(console, [] {
      ReadInteger();
      // The row "abc" would otherwise leave 106; the row "12" shows that a valid number doesn't
      // clear the error of its echo.
      EXPECT_EQ(PendingIOError, kErrorScreenWrite);
    });
  }
}

TEST(ReadIntegerTest, EmptyLinesMoveTheCursorDown) {
  MemoryConsole console("\n \n7\n");
  RunOn(console, [] { EXPECT_EQ(ReadInteger(), 7); });
  // The blank typed on the second line is echoed as well, and each Enter appears as CR LF.
  EXPECT_EQ(console.screen, "\r\n \r\n7\r\n");
}

TEST(ReadLineTextTest, RestOfTheLine) {
  MemoryConsole console("  a b  \nabcdef\n\nnext\n");
  RunOn(console, [] {
    EXPECT_EQ(ReadLineText(255), "  a b  ");
    SkipLine();
    // The limit of 3 splits the line: "def" stays and is returned by the next read, without
    // waiting for new keys.
    EXPECT_EQ(ReadLineText(3), "abc");
    EXPECT_EQ(ReadLineText(255), "def");
    SkipLine();
    EXPECT_EQ(ReadLineText(255), "");
    SkipLine();
    // SkipLine with the buffer used up waits for a line of its own.
    SkipLine();
    // The second SkipLine in a row has used up "next", so this read meets the end of the keys.
    EXPECT_EQ(ReadLineText(255), "");
  });
}

TEST(ConsoleInputTest, EndOfKeys) {
  MemoryConsole console("last");
  RunOn(console, [] {
    EXPECT_EQ(ReadLineText(255), "last");
    SkipLine();
    EXPECT_EQ(ReadLineText(255), "");
    SkipLine();
    // At the end of the keys a number reads as 0 and no error is noted, so a caller can't tell it
    // from a typed 0 by these two values.
    EXPECT_EQ(ReadInteger(), 0);
    EXPECT_EQ(PendingIOError, 0);
  });
  // The line cut off by the end is echoed as if Enter ended it.
  EXPECT_EQ(console.screen, "last\r\n");
}

TEST(ConsoleInputTest, NothingHappensWhileAnErrorIsPending) {
  MemoryConsole console("x rest\nnext\n");
  RunOn(console, [] {
    ReadInteger();
    // The "x" has left 106 pending, so this skips nothing and " rest" is still there once the
    // error is cleared below.
    SkipLine();
    WriteText("lost", 0);
    WriteLineEnd();
    EXPECT_EQ(ReadInteger(), 0);
    EXPECT_EQ(ReadLineText(255), "");
    PendingIOError = 0;
    EXPECT_EQ(ReadLineText(255), " rest");
  });
  EXPECT_EQ(console.screen, "x rest\r\n");
}

TEST(OutputTest, WidthsAndBuffering) {
  MemoryConsole console("");
  RunOn(console, [&] {
    WriteInteger(-5, 0);
    WriteInteger(-5, 4);
    WriteInteger(INT_MIN, 0);
    WriteInteger(123, 2);
    WriteInteger(0, -3);
    WriteText("ab", 0);
    WriteText("ab", 4);
    WriteText("abc", 2);
    // Nothing reaches the screen before the statement ends.
    EXPECT_EQ(console.screen, "");
    FlushOutput();
    // The blanks are the width minus the length: -5 in width 4 gets two, while 123 in width 2 and
    // 0 in width -3 get none. The pieces add up to 30 characters, the base of the sizes below.
    EXPECT_EQ(console.screen, "-5  -5-21474836481230ab  ababc");
    WriteText(std::string(130, 'x'), 0);
    // The buffer empties itself when it holds 128 characters, so 2 of the 130 wait. WriteLineEnd
    // then adds CR and LF and sends all four, which makes 132.
    EXPECT_EQ(console.screen.size(), 30u + 128u);
    WriteLineEnd();
    EXPECT_EQ(console.screen.size(), 30u + 132u);
  });
}

TEST(BreakTest, WhileTypingALine) {
  MemoryConsole console("12345\n");
  console.break_after_bytes = 3;
  EXPECT_EQ(RunOn(console, [] { ReadInteger(); }), kExitBreak);
  // The echo stops after two keys, and "^C" brings its own line end. Standard output stays empty
  // because a break ends the program without a report.
  EXPECT_EQ(console.screen, "12^C\r\n");
  EXPECT_EQ(console.standard_output, "");
  EXPECT_TRUE(console.restored);
}

TEST(BreakTest, SeenWhenOutputReachesTheScreen) {
  MemoryConsole console("");
  EXPECT_EQ(RunOn(console,
                  [&] {
                    WriteText("prompt", 0);
                    // WriteText has only filled the buffer so far. FlushOutput puts "prompt" on
                    // the screen first and checks for a break afterwards, which fixes the order of
                    // the screen text and keeps "never" from being written.
                    console.PressBreak();
                    FlushOutput();
                    WriteText("never", 0);
                  }),
            kExitBreak);
  EXPECT_EQ(console.screen, "prompt^C\r\n");
}

TEST(CheckIOTest, ReportsThePendingError) {
  MemoryConsole console("abc\n");
  EXPECT_EQ(RunOn(console,
                  [] {
                    ReadInteger();
                    SkipLine();
                    // Ends the run with the pending number as exit code. The SkipLine before it
                    // does nothing, since the error is already set.
                    CheckIO();
                  }),
            106);
  EXPECT_EQ(console.screen, "abc\r\n");
  EXPECT_TRUE(std::regex_match(console.standard_output, kReport106)) << console.standard_output;
  EXPECT_TRUE(console.restored);
}

TEST(CheckIOTest, PassesWhenNothingIsPending) {
  MemoryConsole console("");
  EXPECT_EQ(RunOn(console, [] { CheckIO(); }), -1);
}

TEST(WaitTest, SleepsOnlyForAPositiveTime) {
  MemoryConsole console("");
  RunOn(console, [] {
    WaitMilliseconds(0);
    WaitMilliseconds(1000);
  });
  // WaitMilliseconds(0) returns before it reaches the keyboard, so one wait is recorded for two
  // calls.
  ASSERT_EQ(console.waits.size(), 1u);
  EXPECT_EQ(console.waits[0].milliseconds, 1000u);
}

// Keys typed 200 ms apart during the wait: an Esc among them clears the line,
// and an Enter after it ends the line.
TEST(WaitTest, KeysTypedDuringTheWaitAreReadByTheNextLine) {
  struct Case {
    std::string keys;
    std::string text;
    std::string echo;
  } cases[] = {
      {"1\x1b" "5\r", "5", "1\b \b5\r\n"},
      {"1\x1b\r", "", "1\b \b\r\n"},
  };
  for (const Case& c : cases) {
    MemoryConsole console("10\r", KeyStyle::kTerminal);
    // The gap of 200 ms is longer than kEscapeTimeoutMs (50), so the Esc at 400 ms counts as a
    // key. If the "5" followed within that time, the two would be decoded as Alt with a key and
    // the line would not be cleared.
    for (size_t i = 0; i < c.keys.size(); ++i) console.TypeAt(200 * (i + 1), c.keys.substr(i, 1));
    std::string text = "unread";
    RunOn(console, [&] {
      ReadInteger();
      SkipLine();
      WaitMilliseconds(1000);
      text = ReadLineText(255);
      SkipLine();
    });
    EXPECT_EQ(text, c.text);
    // Esc wipes the "1" with backspace, blank, backspace; the echo appears when the line is read,
    // after that of "10".
    EXPECT_EQ(console.screen, "10\r\n" + c.echo);
    ASSERT_EQ(console.waits.size(), 1u);
    EXPECT_EQ(console.waits[0].milliseconds, 1000u);
  }
}

TEST(EndProgramTest, ShowsBufferedTextAndGivesTheConsoleBack) {
  MemoryConsole console("");
  EXPECT_EQ(RunOn(console,
                  [] {
                    WriteText("pending", 0);
                    EndProgram(0);
                  }),
            0);
  // No statement end was written, so this text reaches the screen through ExitSequence, which
  // empties the buffer before it restores the console.
  EXPECT_EQ(console.screen, "pending");
  EXPECT_EQ(console.standard_output, "");
  EXPECT_TRUE(console.restored);
}

// The answer to --help or --version goes to standard output in one piece,
// with the console never started: no screen text, no keys taken.
TEST(AnswerAndEndTest, WritesTheTextWithoutTheConsole) {
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "accepted");
    MemoryConsole console("2\r\n");
    console.host_text_refused = refused;
    // AnswerAndEnd needs a device, as Device() aborts without one, but no StartConsole.
    UseConsoleDevice(console);
    int exit_code = -1;
    try {
      AnswerAndEnd("line one\nline two\n");
    } catch (const ProgramEnd& end) {
      exit_code = end.exit_code;
    }
    EXPECT_EQ(exit_code, refused ? 101 : 0);
    EXPECT_EQ(console.standard_output, refused ? "" : "line one\nline two\n");
    EXPECT_EQ(console.screen, "");
    EXPECT_FALSE(console.started);
    // The waiting "2" and its line end must remain untouched for whoever reads the input next.
    EXPECT_EQ(console.bytes_taken(), 0u);
  }
}

}  // namespace
}  // namespace baseconvert
