// numbertables run for real: the three tables, through a pipe and into a
// file.
#include <gtest/gtest.h>

#include <string>

#include "tests/launch.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::Launch;
using e2e::Outcome;
using e2e::Stdin;
using test_support::TempDir;

class WholeOutputTest : public testing::TestWithParam<std::string> {};

// Whatever ends the pauses, a line each or the end of input, the output is
// the same: the 127 lines, CR LF each, as a user sees them.
TEST_P(WholeOutputTest, PrintsTheThreeTables) {
  Launch launch;
  launch.program = e2e::ProgramPath("numbertables");
  launch.input = Stdin::Text(GetParam());
  Outcome outcome = e2e::Run(launch);
  EXPECT_EQ(outcome.out, e2e::DataFile("numbertables_expected.txt"));
  size_t lines = 0;
  for (size_t at = 0; (at = outcome.out.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 127u);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_code, 0);
}
INSTANTIATE_TEST_SUITE_P(Inputs, WholeOutputTest,
                         testing::Values("", "\r\n\r\n\r\n", "\r\n",
                                         "words are discarded\r\nx\r\n\r\nmore lines\r\n"));

TEST(NumbertablesTest, RedirectedOutputToAFileIsComplete) {
  TempDir dir;
  Launch launch;
  launch.program = e2e::ProgramPath("numbertables");
  launch.output = e2e::Stdout::File(dir.File("out.txt"));
  Outcome outcome = e2e::Run(launch);
  EXPECT_EQ(dir.Read("out.txt"), e2e::DataFile("numbertables_expected.txt"));
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_code, 0);
}

}  // namespace
