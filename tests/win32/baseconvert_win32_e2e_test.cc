// baseconvert.exe through pipes: the dialogue, the run-time errors and the
// exit codes that the caller sees, as on Linux.
#include <gtest/gtest.h>

#include <regex>

#include "tests/baseconvert_dialogue.h"
#include "tests/win32/process_win32.h"

namespace {

using e2e::Dialogue;
using e2e::kDone;
using e2e::kFirstPrompt;
using e2e::kSecondPrompt;
using e2e::kThirdPrompt;
using e2e::Launch;
using e2e::Outcome;

Outcome Converse(const std::string& input) {
  Launch launch;
  launch.program = e2e::ProgramPath("baseconvert");
  launch.input = e2e::Stdin::Text(input);
  return e2e::Run(launch);
}

TEST(BaseconvertWin32Test, WorkedExampleWithEveryKindOfLineEnd) {
  // The three answers end in CR LF, a bare LF and CR CR LF, yet the expected dialogue holds them
  // without stray CRs. Binary 1010 is ten, which is 1 * 8 + 2 and so 12 in base 8.
  Outcome outcome = Converse("2\r\n1010\n8\r\r\n");
  EXPECT_EQ(outcome.out, Dialogue("2", "1010", "8") +
                             "1010 in het 2-tallig stelsel is 12 in het 8-tallig\r\n" + kDone +
                             "\r\n");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.err, "");
}

TEST(BaseconvertWin32Test, ResultBytesPassUnchanged) {
  // 107 is below the target base 200, so the result is a single digit. It is expected as the byte
  // '0' + 107 = 48 + 107 = 155, which is 0x9b.
  Outcome outcome = Converse("10\n107\n200\n\n");
  EXPECT_EQ(outcome.out, Dialogue("10", "107", "200") +
                             "107 in het 10-tallig stelsel is \x9b in het 200-tallig\r\n" + kDone +
                             "\r\n");
  EXPECT_EQ(outcome.exit_code, 0);
}

struct ErrorCase {
  const char* name;
  std::string input;
  std::string before;  // the output before the report
  int error;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of the
// struct's bytes.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class RuntimeErrorTest : public testing::TestWithParam<ErrorCase> {};

// The report continues the screen line, and its number is the exit code.
TEST_P(RuntimeErrorTest, EndsWithTheReportAndItsNumber) {
  const ErrorCase& c = GetParam();
  Outcome outcome = Converse(c.input);
  // The expected text is to match literally, so its regex characters get a backslash: "?" becomes
  // "\?". Only the address stays a pattern, four hexadecimal digits on each side of the colon.
  std::regex report(std::regex_replace(c.before, std::regex(R"([.?()$])"), R"(\$&)") +
                    "Runtime error " + std::to_string(c.error) +
                    " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
  // regex_match must cover the whole output, so text after the report fails the test too.
  EXPECT_TRUE(std::regex_match(outcome.out, report)) << outcome.out;
  EXPECT_EQ(outcome.exit_code, c.error);
  EXPECT_EQ(outcome.err, "");
}

// Where the output breaks off shows when the error strikes: a bad first answer stops the run
// before the second prompt, a bad target base only after the result line has begun. With no input,
// all three prompts still appear and both bases count as 0, hence 200 again.
INSTANTIATE_TEST_SUITE_P(
    Errors, RuntimeErrorTest,
    testing::Values(
        ErrorCase{"NoNumberForTheBase", "abc\n1010\n8\n\n", kFirstPrompt + "abc\r\n", 106},
        ErrorCase{"TargetBaseZero", "10\n5\n0\n\n",
                  Dialogue("10", "5", "0") + "5 in het 10-tallig stelsel is ", 200},
        ErrorCase{"TargetBaseAboveTheDigits", "10\n5\n257\n\n",
                  Dialogue("10", "5", "257") + "5 in het 10-tallig stelsel is ", 201},
        ErrorCase{"NoInputAtAll", "",
                  kFirstPrompt + kSecondPrompt + kThirdPrompt + " in het 0-tallig stelsel is ",
                  200}),
    [](const testing::TestParamInfo<ErrorCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
