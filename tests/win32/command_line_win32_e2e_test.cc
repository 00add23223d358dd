// The command line of the four .exe files run for real: --help and --version
// alone answer with Windows line ends, the same text as the Linux build's;
// any other command line runs the dialogue.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/win32/process_win32.h"

namespace {

using e2e::DataFile;
using e2e::Launch;
using e2e::Outcome;

std::string WithCrLf(const std::string& lines) {
  std::string text;
  for (char c : lines) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

Outcome RunWith(const std::string& program, std::vector<std::string> args,
                const std::string& input) {
  Launch launch;
  launch.program = e2e::ProgramPath(program);
  launch.args = std::move(args);
  launch.input = e2e::Stdin::Text(input);
  return e2e::Run(launch);
}

class CommandLineWin32Test : public testing::TestWithParam<const char*> {};

TEST_P(CommandLineWin32Test, AnswersWithWindowsLineEnds) {
  std::string program = GetParam();
  Outcome help = RunWith(program, {"--help"}, "");
  EXPECT_EQ(help.out, WithCrLf(DataFile(program + "_help.txt")));
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.exit_code, 0);
  Outcome version = RunWith(program, {"--version"}, "");
  EXPECT_EQ(version.out, program + " (consoleprograms) " PACKAGE_VERSION "\r\n");
  EXPECT_EQ(version.exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineWin32Test,
                         testing::Values("commentmeter", "numbertables", "primefactors",
                                         "baseconvert"));

// Another argument is ignored: the dialogue runs as without it.
TEST(IgnoredArgumentsWin32Test, RunTheDialogue) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-h"}, {"--help", "extra"}, {"/?"}}) {
    Outcome outcome = RunWith("primefactors", args, "12\r\n0\r\n");
    EXPECT_EQ(outcome.out, "Type nu a in :  2 2 3\r\nType nu a in : ");
    EXPECT_EQ(outcome.exit_code, 0);
  }
}

}  // namespace
