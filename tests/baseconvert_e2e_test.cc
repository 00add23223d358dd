// baseconvert through pipes: the dialogue, the run-time errors and the exit
// codes that the caller sees.
#include <gtest/gtest.h>

#include <string>

#include "tests/baseconvert_dialogue.h"

namespace {

using e2e::Converse;
using e2e::Dialogue;
using e2e::kDone;
using e2e::kFirstPrompt;
using e2e::kWorkedResult;
using e2e::Outcome;
using e2e::ReportLocation;

TEST(BaseconvertPipeTest, WorkedExampleWithEveryKindOfLineEnd) {
  // The three answers end in CR LF, a bare LF and a bare CR. The CR LF left over is an empty line
  // that answers the wait for Enter and is echoed after kDone.
  Outcome outcome = Converse("2\r\n1010\n8\r\r\n");
  EXPECT_EQ(outcome.out, Dialogue("2", "1010", "8") + kWorkedResult + kDone + "\r\n");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.err, "");
}

TEST(BaseconvertPipeTest, EndOfInputEndsTheWaitForEnter) {
  // The last answer has no line end, yet its echo gets one. The wait then finds no input at all,
  // so nothing follows kDone.
  Outcome outcome = Converse("2\n1010\n8");
  EXPECT_EQ(outcome.out, Dialogue("2", "1010", "8") + kWorkedResult + kDone);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.err, "");
}

TEST(BaseconvertPipeTest, NoNumberForABase) {
  Outcome first = Converse("abc\n1010\n8\n\n");
  // Cutting at "Runtime" leaves what came before the report: the refused answer is echoed in full,
  // and no second prompt appears.
  EXPECT_EQ(first.out.substr(0, first.out.find("Runtime")), kFirstPrompt + "abc\r\n");
  std::string first_location = ReportLocation(first.out, 106, "\r\n");
  EXPECT_NE(first_location, "") << first.out;
  EXPECT_EQ(first.exit_code, 106);
  EXPECT_EQ(first.err, "");

  Outcome bad_third = Converse("2\n1010\n$\n\n");
  EXPECT_EQ(bad_third.out.substr(0, bad_third.out.find("Runtime")), Dialogue("2", "1010", "$"));
  std::string third_location = ReportLocation(bad_third.out, 106, "\r\n");
  EXPECT_NE(third_location, "") << bad_third.out;
  EXPECT_EQ(bad_third.exit_code, 106);
  // Each check names its own place, the same on every run.
  EXPECT_NE(first_location, third_location);
  // Another word and shorter input fail at the same check, so the location depends on the check
  // and not on the text.
  EXPECT_EQ(ReportLocation(Converse("x\n").out, 106, "\r\n"), first_location);
}

TEST(BaseconvertPipeTest, TargetBasesThatStopTheConversion) {
  struct Case {
    std::string target;
    int error;
  } cases[] = {{"0", 200}, {"257", 201}};
  for (const Case& c : cases) {
    // The empty last line would answer the wait for Enter, which these runs end too early to
    // reach.
    Outcome outcome = Converse("10\n5\n" + c.target + "\n\n");
    // The result line is begun before the error strikes, so the report follows on that same line.
    std::string shown = Dialogue("10", "5", c.target) + "5 in het 10-tallig stelsel is ";
    EXPECT_EQ(outcome.out.substr(0, shown.size()), shown);
    EXPECT_NE(ReportLocation(outcome.out.substr(shown.size()), c.error, "\r\n"), "") << outcome.out;
    EXPECT_EQ(outcome.exit_code, c.error);
    EXPECT_EQ(outcome.err, "");
  }
}

// A digit of value v is written here as the character of code 48 + v: 48 - 21 = 27 and 48 + 107 =
// 155.
TEST(BaseconvertPipeTest, ResultBytesPassUnchanged) {
  struct Case {
    std::string digits, target, result;
  } cases[] = {
      // "-9" counts -3 * 10 + 9 = -21, whose one digit in base 100 has code 27.
      {"-9", "100", "\x1b"},
      // 107 in base 200 is one digit of code 155, CSI on an 8-bit terminal.
      {"107", "200", "\x9b"},
  };
  for (const Case& c : cases) {
    // The line answering the wait holds the two UTF-8 bytes of U+009B, and the echo must repeat
    // both as they are.
    Outcome outcome = Converse("10\n" + c.digits + "\n" + c.target + "\n\xc2\x9b\n");
    EXPECT_EQ(outcome.out, Dialogue("10", c.digits, c.target) + c.digits +
                               " in het 10-tallig stelsel is " + c.result + " in het " + c.target +
                               "-tallig\r\n" + kDone + "\xc2\x9b\r\n");
    EXPECT_EQ(outcome.exit_code, 0);
  }
}

// With nothing to read there is no echo or line end either, so the three prompts run together on
// one line.
TEST(BaseconvertPipeTest, EmptyInputGivesZeroes) { e2e::ExpectZeroBases(Converse("")); }

}  // namespace
