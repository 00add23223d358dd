// The answers to --help and --version where Linux alone can put them: on a
// standard output that refuses them, and on a terminal.
#include <gtest/gtest.h>

#include <string>

#include "tests/command_line_cases.h"
#include "tests/process_posix.h"

namespace e2e::command_line {
namespace {

class CommandLineTest : public testing::TestWithParam<Program> {};

// A refused answer ends as a refused last write does in the program's own
// dialogue, with nothing on standard error.
TEST_P(CommandLineTest, RefusedAnswerEndsWithTheWriteErrorCode) {
  const Program& program = GetParam();
  for (const char* argument : {"--help", "--version"}) {
    for (Stdout output : {Stdout::File("/dev/full"), Stdout::Closed()}) {
      SCOPED_TRACE(std::string(argument) + " to " +
                   (output.kind == Stdout::Kind::kClosed ? "closed" : output.path));
      Ran run = RunWith(program, {argument}, output);
      EXPECT_EQ(run.outcome.err, "");
      EXPECT_EQ(run.outcome.exit_code, program.refused_exit_code);
    }
    // A reader that stops early: no signal ends the program.
    Ran run = RunWith(program, {argument}, Stdout::ReaderThatStopsAfter(0));
    EXPECT_EQ(run.outcome.signal, 0);
    EXPECT_EQ(run.outcome.err, "");
  }
}

// At a terminal the answer shows as written, and the terminal is left as it
// was: baseconvert does not take it over for an answer.
TEST_P(CommandLineTest, AnswersOnATerminal) {
  const Program& program = GetParam();
  const struct termios before = e2e::PtySession("/bin/cat").Settings();
  e2e::PtyLaunch launch;
  launch.args = {"--help"};
  e2e::PtySession session(e2e::ProgramPath(program.name), launch);
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(session.output(), Help(program));
  EXPECT_TRUE(e2e::SameSettings(session.Settings(), before));
  EXPECT_EQ(session.error_output(), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineTest, testing::ValuesIn(kPrograms), NameOf);

}  // namespace
}  // namespace e2e::command_line
