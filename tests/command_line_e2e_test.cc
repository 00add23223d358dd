// The command line of all four programs, run for real: exactly --help or
// --version as the one argument answers on standard output and ends with
// exit code 0; any other command line is ignored, so the run is the same as
// without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/process.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::Launch;
using e2e::Outcome;
using e2e::Stdin;
using e2e::Stdout;
using test_support::TempDir;

struct Program {
  const char* name;
  std::string help;
  // The answers of a whole dialogue.
  std::string input;
  // Exit code after standard output refused what was written to it.
  int refused_exit_code;
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

const Program kPrograms[] = {
    {"commentmeter",
     "Usage: commentmeter\n"
     "Measures the comment share of a source file and writes a mirror file that\n"
     "keeps only its comments. The dialogue is in Dutch:\n"
     "\n"
     "  welk programma is te beoordelen :   which program is to be assessed?\n"
     "      Type NAME and Enter: it reads NAME.dpr and writes NAME.cmt, in which\n"
     "      the comments stay, from { to }, and the rest is blanked out.\n"
     "  N karakters in totaal               N characters in all\n"
     "  N karakters commentaar              N characters of comment\n"
     "  N% commentaar                       N% comment\n"
     "      Then it waits for Enter.\n"
     "\n"
     "Blanks and line ends are not counted. Piped answers need CR LF line ends.\n"
     "\n"
     "Options, only as the one argument (other arguments are ignored):\n"
     "  --help       print this help and exit\n"
     "  --version    print the version and exit\n"
     "\n"
     "Exit status: 0 normal end; 1 a check failed (the failure report is on\n"
     "standard output). Ctrl-C ends it at once, with no report.\n"
     "\n"
     "More: man commentmeter\n",
     "prog\r\n\r\n", 1},
    {"numbertables",
     "Usage: numbertables\n"
     "Prints three fixed number tables, each after a heading in Dutch and each\n"
     "followed by a wait for Enter:\n"
     "\n"
     "  Dit zijn de getallen wavan de cijfes^3 het getal zelf zijn\n"
     "      these are the numbers whose digits cubed add up to the number itself\n"
     "  de eerste 20 fibbonacci getallen\n"
     "      the first 20 Fibonacci numbers\n"
     "  en de eerste 99 kluts getallen\n"
     "      and the first 99 Collatz step counts\n"
     "   n     kluts(n)\n"
     "      n and its number of Collatz steps\n"
     "\n"
     "Each wait reads one line and discards it; at the end of standard input it\n"
     "returns at once. Piped lines need CR LF line ends.\n"
     "\n"
     "Options, only as the one argument (other arguments are ignored):\n"
     "  --help       print this help and exit\n"
     "  --version    print the version and exit\n"
     "\n"
     "Exit status: 0 normal end; 1 a read or write failed (the failure report is\n"
     "on standard output). Ctrl-C ends it at once, with no report.\n"
     "\n"
     "More: man numbertables\n",
     "\r\n\r\n\r\n", 1},
    {"primefactors",
     "Usage: primefactors\n"
     "Prints the prime factors of each integer typed at it, until 0 or the end\n"
     "of standard input. The prompt is in Dutch:\n"
     "\n"
     "  Type nu a in :   now type in a (a number)\n"
     "\n"
     "A number is decimal with an optional sign, or $ and hexadecimal digits,\n"
     "from -2147483648 to 2147483647; a negative one is passed over. Piped lines\n"
     "need CR LF line ends.\n"
     "\n"
     "Options, only as the one argument (other arguments are ignored):\n"
     "  --help       print this help and exit\n"
     "  --version    print the version and exit\n"
     "\n"
     "Exit status: 0 after 0 or the end of input; 1 a check failed, such as a\n"
     "word that is no number (the failure report is on standard output).\n"
     "Ctrl-C ends it at once, with no report.\n"
     "\n"
     "More: man primefactors\n",
     "12\r\n-7\r\n0\r\n", 1},
    {"baseconvert",
     "Usage: baseconvert\n"
     "Converts one number from one base to another on a DOS-style text console.\n"
     "The dialogue is in Dutch:\n"
     "\n"
     "  geef het grondtal :        give the base (of the number)\n"
     "  geef het getal    :        give the number\n"
     "  in welk stelsel wilt u uitvoer (10 geadviseerd)? :\n"
     "                             in which base do you want the output (10 advised)?\n"
     "  X in het B-tallig stelsel is Y in het T-tallig\n"
     "                             X in base B is Y in base T\n"
     "  het programma is klaar druk op enter om verder te gaan\n"
     "                             the program is done, press Enter to go on\n"
     "\n"
     "Each character of the number counts as its code minus 48 (A is 17); a\n"
     "result digit d is the character with code 48 + d (10 is :, 15 is ?).\n"
     "\n"
     "Options, only as the one argument (other arguments are ignored):\n"
     "  --help       print this help and exit\n"
     "  --version    print the version and exit\n"
     "\n"
     "Exit status: 0 normal end; 101 standard output refused the text; 106 an\n"
     "answer for a base is no valid number; 200 a target base whose low 8 bits\n"
     "are 0; 201 a target base whose low 8 bits are 1, with a value other than\n"
     "0; 255 Ctrl-C (Ctrl-Break).\n"
     "\n"
     "More: man baseconvert\n",
     "2\r\n1010\r\n8\r\n\r\n", 101},
};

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
       {std::pair{"--help", program.help}, std::pair{"--version", Version(program)}}) {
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
  std::string help = GetParam().help;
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
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--helpx"}, {"-h"}, {"--help", "extra"}, {"foo"}, {"--version", "--help"}, {""},
           {"--HELP"}, {"-version"}}) {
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
  EXPECT_EQ(session.output(), program.help);
  EXPECT_TRUE(e2e::SameSettings(session.Settings(), before));
  EXPECT_EQ(session.error_output(), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineTest, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
