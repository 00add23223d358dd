// The command line of all four programs, run for real: exactly --help or
// --version as the one argument answers on standard output (with the
// system's line ends) and ends with exit code 0; any other command line is
// ignored, so the run is the same as without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/command_line_cases.h"

namespace e2e::command_line {
namespace {

class CommandLineTest : public testing::TestWithParam<Program> {};

TEST_P(CommandLineTest, AnswersHelpAndVersionAlone) {
  const Program& program = GetParam();
  for (const auto& [argument, answer] :
       {std::pair{"--help", Help(program)}, std::pair{"--version", Version(program)}}) {
    SCOPED_TRACE(argument);
    Ran run = RunWith(program, {argument});
    EXPECT_EQ(run.outcome.out, answer);
    EXPECT_EQ(run.outcome.err, "");
    EXPECT_EQ(run.outcome.exit_code, 0);
    // The dialogue did not run: commentmeter made no mirror.
    EXPECT_EQ(run.mirror, "");
  }
}

// The help is plain ASCII in lines that fit an 80-column terminal.
TEST_P(CommandLineTest, HelpIsAsciiWithinSeventyNineColumns) {
  std::string help = e2e::DataFile(std::string(GetParam().name) + "_help.txt");
  ASSERT_NE(help, "");
  for (char c : help) EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << static_cast<int>(c);
  for (size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

TEST_P(CommandLineTest, OtherCommandLinesChangeNothing) {
  const Program& program = GetParam();
  Ran plain = RunWith(program, {});
  ASSERT_NE(plain.outcome.out, "");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--helpx"},
                                             {"-h"},
                                             {"--help", "extra"},
                                             {"foo"},
                                             {"--version", "--help"},
                                             {""},
                                             {"--HELP"},
                                             {"-version"},
                                             {"/?"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    Ran run = RunWith(program, args);
    EXPECT_EQ(run.outcome.out, plain.outcome.out);
    EXPECT_EQ(run.outcome.err, "");
    EXPECT_EQ(run.outcome.exit_code, plain.outcome.exit_code);
    EXPECT_EQ(run.mirror, plain.mirror);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineTest, testing::ValuesIn(kPrograms), NameOf);

}  // namespace
}  // namespace e2e::command_line
