// The command line of all four programs, run for real: exactly --help or
// --version as the one argument answers on standard output and ends with
// exit code 0; any other command line is ignored, so the run is the same as
// without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/process.h"
#include "tests/support/read_all.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::Launch;
using e2e::Outcome;
using e2e::Stdin;
using e2e::Stdout;
using test_support::TempDir;

struct Program {
  const char* name;
  // The answers of a whole dialogue.
  std::string input;
  // Exit code after standard output refused what was written to it.
  int refused_exit_code;
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

const Program kPrograms[] = {
    {"commentmeter", "prog\r\n\r\n", 1},
    {"numbertables", "\r\n\r\n\r\n", 1},
    {"primefactors", "12\r\n-7\r\n0\r\n", 1},
    {"baseconvert", "2\r\n1010\r\n8\r\n\r\n", 101},
};

// The help as a reader should get it, kept beside the other expected output.
std::string Help(const Program& program) {
  return test_support::ReadAll(std::string(TEST_DATA_DIR) + "/" + program.name + "_help.txt");
}

std::string Version(const Program& program) {
  return std::string(program.name) + " (consoleprograms) " PACKAGE_VERSION "\n";
}

// A run in a fresh folder holding the source that commentmeter's dialogue
// names, with the program's whole dialogue as input.
struct Ran {
  Outcome outcome;
  std::string mirror;  // commentmeter's mirror, "" when there is none
};

Ran RunWith(const Program& program, const std::vector<std::string>& args,
            Stdout output = Stdout::Pipe()) {
  TempDir dir;
  dir.Write("prog.dpr", "program P; { a comment }\r\nbegin WriteLn('{x}') end.\r\n");
  Launch launch;
  launch.program = e2e::ProgramPath(program.name);
  launch.args = args;
  launch.cwd = dir.path();
  launch.input = Stdin::Text(program.input);
  launch.output = std::move(output);
  Ran run{e2e::Run(launch), ""};
  if (dir.Exists("prog.cmt")) run.mirror = dir.Read("prog.cmt");
  return run;
}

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
  std::string help = Help(GetParam());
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
                                             {"-version"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    Ran run = RunWith(program, args);
    EXPECT_EQ(run.outcome.out, plain.outcome.out);
    EXPECT_EQ(run.outcome.err, "");
    EXPECT_EQ(run.outcome.exit_code, plain.outcome.exit_code);
    EXPECT_EQ(run.mirror, plain.mirror);
  }
}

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

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineTest, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
