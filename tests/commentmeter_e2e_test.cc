// commentmeter run for real: the worked example and the counts of real
// sources, the mirror beside them, and the failures that every system gives
// alike.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/commentmeter_cases.h"

namespace e2e::commentmeter {
namespace {

using test_support::TempDir;

TEST(CommentmeterTest, WorkedExample) {
  TempDir dir;
  dir.Write("prog.dpr", "{a}b");
  Outcome outcome = Measure(dir, "prog\r\n\r\n");
  // Counts are padded to seven columns and the share to six, so the blanks in these arguments are
  // part of the expected output. Three of four characters, braces included, give 75.0.
  EXPECT_EQ(outcome.out, kPrompt + Report("      4", "      3", "  75.0"));
  EXPECT_EQ(dir.Read("prog.cmt"), "{a} ");
  EXPECT_EQ(outcome.exit_code, 0);
}

TEST(CommentmeterTest, RealSourceKeepsLinesAndColumns) {
  TempDir dir;
  dir.Write("demo.dpr",
            "program Demo; { the demo }\r\n"
            "begin\r\n"
            "  WriteLn('{not a comment}'); { don't }\r\n"
            "end.\r\n");
  Outcome outcome = Measure(dir, "demo\r\n\r\n");
  EXPECT_EQ(dir.Read("demo.cmt"),
            "              { the demo }\r\n"
            "     \r\n"
            "                          { dont }\r\n"
            "    \r\n");
  // Quotes and braces in the string leave no byte, so "{ dont }" moves left.
  EXPECT_EQ(outcome.out, kPrompt + Report("     61", "     16", "  26.2"));
  EXPECT_EQ(outcome.exit_code, 0);
}

// An empty source still yields one blank in the mirror and a total of 1, so the share is 0 of 1
// and not a division by zero.
TEST(CommentmeterTest, EmptySourceCountsOneCharacter) {
  TempDir dir;
  dir.Write("e.dpr", "");
  Outcome outcome = Measure(dir, "e\r\n\r\n");
  EXPECT_EQ(outcome.out, kPrompt + Report("      1", "      0", "   0.0"));
  EXPECT_EQ(dir.Read("e.cmt"), " ");
}

TEST(CommentmeterTest, ShareRoundsAtExtendedPrecision) {
  TempDir dir;
  // 3 comment characters of 20: 300/20 = 15.0; 1 of 3: 33.3; 2 of 3: 66.7.
  dir.Write("a.dpr", "{x}" + std::string(17, 'c'));
  // A closing brace without an opening one still counts as a comment character.
  dir.Write("b.dpr", "}ab");
  dir.Write("c.dpr", "{}a");
  EXPECT_EQ(Measure(dir, "a\r\n\r\n").out, kPrompt + Report("     20", "      3", "  15.0"));
  EXPECT_EQ(Measure(dir, "b\r\n\r\n").out, kPrompt + Report("      3", "      1", "  33.3"));
  EXPECT_EQ(Measure(dir, "c\r\n\r\n").out, kPrompt + Report("      3", "      2", "  66.7"));
}

// Blanks and line ends are copied to the mirror but not counted. The total stays 0, and the share
// fails as 0/0 once both count lines are out.
TEST(CommentmeterTest, OnlyLayoutEndsWithInvalidOperation) {
  TempDir dir;
  dir.Write("blank.dpr", "  \r\n \n");
  Outcome outcome = Measure(dir, "blank\r\n\r\n");
  ExpectFailure(outcome,
                kPrompt + "      0 karakters in totaal\r\n      0 karakters commentaar\r\n",
                "EInvalidOp", "Invalid floating point operation");
  EXPECT_EQ(dir.Read("blank.cmt"), "  \r\n \n");
}

// With no line end, the end of the input both completes the name and stands in for the final
// Enter.
TEST(CommentmeterTest, EndOfInputAfterTheNameSkipsTheWait) {
  TempDir dir;
  dir.Write("p.dpr", "{}");
  Outcome outcome = Measure(dir, "p");
  EXPECT_EQ(outcome.out, kPrompt + Report("      2", "      2", " 100.0"));
  EXPECT_EQ(outcome.exit_code, 0);
}

// The mirror is emptied before the source is opened, so a mistyped name costs the old mirror its
// contents.
TEST(CommentmeterTest, MissingSourceLeavesEmptyMirror) {
  TempDir dir;
  dir.Write("gone.cmt", "old contents");
  Outcome outcome = Measure(dir, "gone\r\n\r\n");
  ExpectFailure(outcome, kPrompt, "EInOutError", "File not found");
  EXPECT_TRUE(dir.Exists("gone.cmt"));
  EXPECT_EQ(dir.Read("gone.cmt"), "");
}

TEST(CommentmeterTest, TooManyCommentCharactersOverflowAfterTwoLines) {
  TempDir dir;
  // 21474837 comment characters: times 100 passes 2147483647.
  std::string source = "{" + std::string(21474835, 'c') + "}";
  dir.Write("big.dpr", source);
  Outcome outcome = Measure(dir, "big\r\n\r\n");
  // 21474837 * 100 = 2147483700, while one character fewer would give 2147483600 and still fit.
  // The eight-digit counts outgrow their seven columns and print in full.
  ExpectFailure(outcome,
                kPrompt + "21474837 karakters in totaal\r\n21474837 karakters commentaar\r\n",
                "EIntOverflow", "Integer overflow");
  EXPECT_EQ(dir.Read("big.cmt"), source);
}

TEST(CommentmeterTest, RedirectedOutputArrivesAtTheEnd) {
  TempDir dir;
  dir.Write("p.dpr", "{a}b");
  Launch launch = InFolder(dir, "p\r\n\r\n");
  launch.output = Stdout::File(dir.File("out.txt"));
  Outcome outcome = e2e::Run(launch);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(dir.Read("out.txt"), kPrompt + Report("      4", "      3", "  75.0"));

  launch.input = Stdin::Text("missing\r\n");
  e2e::Run(launch);
  // The match must cover the whole file, so it also proves that the second run replaced the first
  // run's report instead of appending to it.
  EXPECT_TRUE(std::regex_match(
      dir.Read("out.txt"), std::regex(kPrompt + FailurePattern("EInOutError", "File not found"))));
}

}  // namespace
}  // namespace e2e::commentmeter
