// primefactors run for real: the dialogue through pipes and files, and the
// failure report for input that is not a number.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/launch.h"

namespace {

using e2e::Launch;
using e2e::Outcome;

// Runs the built primefactors program as a child process, hands it a complete input and compares
// what it printed, byte for byte, with the expected text. Dialogue() turns an input string into an
// Outcome, and two parameterized suites share DialogueCase: one expects a normal end with exit
// code 0, the other takes the output field as the text before a failure report and expects exit
// code 1. The input comes without echo, so a prompt is followed directly by a factor line, the
// next prompt or the report.
const std::string P = "Type nu a in : ";

Outcome Dialogue(const std::string& input) {
  Launch launch;
  launch.program = e2e::ProgramPath("primefactors");
  launch.input = e2e::Stdin::Text(input);
  return e2e::Run(launch);
}

struct DialogueCase {
  const char* name;
  std::string input;
  std::string output;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// DialogueCase; without it a failing case would be shown as raw bytes.
void PrintTo(const DialogueCase& c, std::ostream* out) { *out << c.name; }

class DialogueTest : public testing::TestWithParam<DialogueCase> {};

TEST_P(DialogueTest, PrintsOneFactorLinePerPositiveValue) {
  Outcome outcome = Dialogue(GetParam().input);
  EXPECT_EQ(outcome.out, GetParam().output);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_code, 0);
}

// Each value takes one prompt, and so does the 0 or the end of input that stops the program. The
// value 1 has no factors and gives an empty line, while a negative value gives no line: -12,
// -2147483648, 5 and 0 print three prompts in a row, then " 5" and the fourth prompt.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogueTest,
    testing::Values(
        DialogueCase{"ZeroFirst", "0\r\n", P}, DialogueCase{"EndOfInputFirst", "", P},
        DialogueCase{"EndOfInputAfterAValue", "6\r\n", P + " 2 3\r\n" + P},
        DialogueCase{"OneGivesAnEmptyLine", "1\r\n0\r\n", P + "\r\n" + P},
        DialogueCase{"SmallValues", "2\r\n4\r\n49\r\n12\r\n360\r\n97\r\n0\r\n",
                     P + " 2\r\n" + P + " 2 2\r\n" + P + " 7 7\r\n" + P + " 2 2 3\r\n" + P +
                         " 2 2 2 3 3 5\r\n" + P + " 97\r\n" + P},
        DialogueCase{"LargeValues", "2147117569\r\n2147395600\r\n2147483646\r\n2147483647\r\n0\r\n",
                     P + " 46337 46337\r\n" + P + " 2 2 2 2 5 5 7 7 331 331\r\n" + P +
                         " 2 3 3 7 11 31 151 331\r\n" + P + " 2147483647\r\n" + P},
        // Products of primes about 1291, where trial division ends, and of
        // two larger primes that pass the strong test to the bases 2 and 7.
        DialogueCase{"ProductsOfLargePrimes",
                     "1666681\r\n2141700569\r\n5489641\r\n2141340833\r\n2147418113\r\n0\r\n",
                     P + " 1291 1291\r\n" + P + " 1289 1289 1289\r\n" + P + " 1657 3313\r\n" + P +
                         " 26717 80149\r\n" + P + " 5581 384773\r\n" + P},
        DialogueCase{"PowerOfTwo", "1073741824\r\n0\r\n",
                     P + " 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2\r\n" + P},
        DialogueCase{"NegativeValuesPassedOver", "-12\r\n-2147483648\r\n5\r\n0\r\n",
                     P + P + P + " 5\r\n" + P},
        DialogueCase{"EmptyLinesPassedOver", "\r\n   \r\n\r\n12\r\n0\r\n", P + " 2 2 3\r\n" + P},
        DialogueCase{"TextAfterTheNumberDiscarded", "12 and more words\r\n0 too\r\n",
                     P + " 2 2 3\r\n" + P},
        DialogueCase{"EndsAtZeroWithMoreInputLeft", "0\r\n12\r\n", P}));

class BadNumberTest : public testing::TestWithParam<DialogueCase> {};

// The report's offset depends on the build; everything else is fixed.
TEST_P(BadNumberTest, EndsWithInvalidNumericInput) {
  Outcome outcome = Dialogue(GetParam().input);
  // The pattern takes exactly eight upper-case hexadecimal digits; an offset in another form stays
  // as it is and fails the comparison.
  std::string masked =
      std::regex_replace(outcome.out, std::regex(" at [0-9A-F]{8}\\.\n"), " at XXXXXXXX.\n");
  EXPECT_EQ(masked, GetParam().output + "Exception EInOutError in module " +
                        e2e::ProgramFile("primefactors") +
                        " at XXXXXXXX.\n"
                        "Invalid numeric input.\r\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_code, 1);
}

// 2147483648 is one more than the largest 32-bit signed value. "12a" is refused as a whole, though
// "12 and more words" counts as 12: a blank must end the digits.
INSTANTIATE_TEST_SUITE_P(Cases, BadNumberTest,
                         testing::Values(DialogueCase{"Letters", "abc\r\n", P},
                                         DialogueCase{"LettersAfterAValue",
                                                      "12\r\nabc def\r\n7\r\n0\r\n",
                                                      P + " 2 2 3\r\n" + P},
                                         DialogueCase{"TooLarge", "2147483648\r\n0\r\n", P},
                                         DialogueCase{"DigitsThenLetters", "12a\r\n0\r\n", P},
                                         DialogueCase{"DigitsThenLettersAfterAValue",
                                                      "12\r\n12abc\r\n", P + " 2 2 3\r\n" + P}));

// ReadInteger goes on looking for a number through any amount of blanks.
TEST(PrimefactorsTest, WaitsThroughTenMegabytesOfBlanks) {
  // These 10,485,760 blanks are more than a pipe usually holds, so most of them are written while
  // the program is already reading.
  Outcome outcome = Dialogue(std::string(10 << 20, ' ') + "6\r\n0\r\n");
  EXPECT_EQ(outcome.out, P + " 2 3\r\n" + P);
  EXPECT_EQ(outcome.exit_code, 0);
}

// Many values of every kind, with the output recorded from the Linux build:
// every build gives the same bytes.
TEST(PrimefactorsTest, ManyValuesGiveTheRecordedOutput) {
  Launch launch;
  launch.program = e2e::ProgramPath("primefactors");
  launch.input = e2e::Stdin::File(e2e::DataPath("primefactors_input.txt"));
  Outcome outcome = e2e::Run(launch);
  std::string expected = e2e::DataFile("primefactors_expected.txt");
  // DataFile only records a failure for an empty file and goes on; stopping here keeps two empty
  // texts from passing as equal.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(outcome.out, expected);
  EXPECT_EQ(outcome.exit_code, 0);
}

}  // namespace
