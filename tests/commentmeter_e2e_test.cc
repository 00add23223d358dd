// commentmeter run for real: dialogue, mirror file, report and exit codes.
#include <gtest/gtest.h>

#include "tests/process.h"

namespace {

using e2e::Launch;
using e2e::Outcome;
using e2e::TempDir;

const std::string kPrompt = "welk programma is te beoordelen : ";

std::string Report(const std::string& total, const std::string& comment, const std::string& share) {
  return total + " karakters in totaal\r\n" + comment + " karakters commentaar\r\n" + share +
         "% commentaar\r\n";
}

Outcome Measure(const TempDir& dir, const std::string& input) {
  Launch launch;
  launch.program = e2e::ProgramPath("commentmeter");
  launch.cwd = dir.path();
  launch.input = input;
  return e2e::Run(launch);
}

TEST(CommentmeterTest, WorkedExample) {
  TempDir dir;
  dir.Write("prog.dpr", "{a}b");
  Outcome outcome = Measure(dir, "prog\r\n\r\n");
  EXPECT_EQ(outcome.out, kPrompt + Report("      4", "      3", "  75.0"));
  EXPECT_EQ(dir.Read("prog.cmt"), "{a} ");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.err, "");
}

}  // namespace
