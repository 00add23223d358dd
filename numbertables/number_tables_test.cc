/*
 * Checks the number functions against fixed values and the printed tables byte for byte. Each
 * function has a parameterised suite fed with pairs of argument and expected result, while plain
 * tests cover arguments at which the checked arithmetic throws. The table tests redirect standard
 * output first, print, then take the text back, which also checks that no I/O error is pending.
 */
#include "numbertables/number_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "console/failures.h"
#include "console/text_channel.h"
#include "tests/support/captured_console_output.h"

namespace numbertables {
namespace {

struct FunctionCase {
  int32_t n;
  int32_t expected;
};

// Names each case by its values rather than by its bytes.
void PrintTo(const FunctionCase& c, std::ostream* out) { *out << c.n << " -> " << c.expected; }

// A parameterised test runs for every value list instantiated on its fixture, so each function
// needs a fixture of its own to keep its pairs apart.
class DigitCubeSumTest : public testing::TestWithParam<FunctionCase> {};
class FibonacciNumberTest : public testing::TestWithParam<FunctionCase> {};
class CollatzNextTest : public testing::TestWithParam<FunctionCase> {};
class CollatzStepsTest : public testing::TestWithParam<FunctionCase> {};

TEST_P(DigitCubeSumTest, SumsTheCubesOfTheDigits) {
  EXPECT_EQ(DigitCubeSum(GetParam().n), GetParam().expected);
}
// Zero and negative values never enter the digit loop and give 0. The largest value sums to 8 + 1
// + 64 + 343 + 64 + 512 + 27 + 216 + 64 + 343 = 1642.
INSTANTIATE_TEST_SUITE_P(Cases, DigitCubeSumTest,
                         testing::Values(FunctionCase{0, 0}, FunctionCase{-153, 0},
                                         FunctionCase{7, 343}, FunctionCase{153, 153},
                                         FunctionCase{407, 407}, FunctionCase{100, 1},
                                         FunctionCase{999, 2187}, FunctionCase{2147483647, 1642}));

TEST_P(FibonacciNumberTest, CountsFromOneOne) {
  EXPECT_EQ(FibonacciNumber(GetParam().n), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, FibonacciNumberTest,
                         testing::Values(FunctionCase{-5, 0}, FunctionCase{-1, 0},
                                         FunctionCase{0, 1}, FunctionCase{1, 1}, FunctionCase{2, 2},
                                         FunctionCase{3, 3}, FunctionCase{10, 89},
                                         FunctionCase{19, 6765}, FunctionCase{44, 1134903170}));

// The loop holds one number ahead of its result: n = 45 throws while forming 2971215073, though
// its own result, 1836311903, would fit. For 2147483647 the addition of 2 to n already throws,
// before the loop starts.
TEST(FibonacciNumberTest, OverflowsPastTheLargestThatFits) {
  EXPECT_THROW(FibonacciNumber(45), console::EIntOverflow);
  EXPECT_THROW(FibonacciNumber(2147483647), console::EIntOverflow);
}

TEST_P(CollatzNextTest, HalvesEvenAndTriplesOdd) {
  EXPECT_EQ(CollatzNext(GetParam().n), GetParam().expected);
}
// The low bit decides for negative values too: -3 counts as odd and gives -9 + 1 = -8.
INSTANTIATE_TEST_SUITE_P(Cases, CollatzNextTest,
                         testing::Values(FunctionCase{1, 4}, FunctionCase{2, 1},
                                         FunctionCase{27, 82}, FunctionCase{9232, 4616},
                                         FunctionCase{0, 0}, FunctionCase{-3, -8},
                                         FunctionCase{-4, -2}));

// 715827881 is the largest odd argument that fits. For the next odd one the product alone,
// 2147483649, is too large.
TEST(CollatzNextTest, OverflowsWhenThreeNPlusOneDoesNotFit) {
  EXPECT_THROW(CollatzNext(715827883), console::EIntOverflow);
  EXPECT_EQ(CollatzNext(715827881), 2147483644);
}

TEST_P(CollatzStepsTest, CountsStepsToOne) {
  EXPECT_EQ(CollatzSteps(GetParam().n), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, CollatzStepsTest,
                         testing::Values(FunctionCase{1, 0}, FunctionCase{2, 1}, FunctionCase{3, 7},
                                         FunctionCase{6, 8}, FunctionCase{7, 16},
                                         FunctionCase{9, 19}, FunctionCase{10, 6},
                                         FunctionCase{27, 111}, FunctionCase{97, 118},
                                         FunctionCase{99, 25}));

// Standard output on a temporary file while it lives; Text() ends the
// capture and returns what the program wrote, with no I/O error pending.
class CapturedOutput {
 public:
  std::string Text() {
    // The capture has to end before the check, so that an error raised while ending it is seen as
    // well.
    std::string text = captured_.Text();
    EXPECT_EQ(console::PendingIOError, 0);
    return text;
  }

 private:
  test_support::CapturedConsoleOutput captured_;
};

TEST(PrintTest, DigitCubeNumbersWithoutBlanks) {
  CapturedOutput output;
  PrintDigitCubeNumbers();
  EXPECT_EQ(output.Text(), "153\r\n370\r\n371\r\n407\r\n");
}

TEST(PrintTest, TwentyFibonacciNumbers) {
  CapturedOutput output;
  PrintFibonacciNumbers();
  EXPECT_EQ(output.Text(),
            "1\r\n1\r\n2\r\n3\r\n5\r\n8\r\n13\r\n21\r\n34\r\n55\r\n89\r\n144\r\n233\r\n"
            "377\r\n610\r\n987\r\n1597\r\n2584\r\n4181\r\n6765\r\n");
}

TEST(PrintTest, CollatzTableColumns) {
  CapturedOutput output;
  PrintCollatzTable();
  // A wrong size must stop the test here, since substr throws when its start lies beyond the text.
  std::string text = output.Text();
  // The column line and 99 lines of 15 characters, each with its CR LF.
  ASSERT_EQ(text.size(), 17u * 100u);
  EXPECT_EQ(text.substr(0, 17 * 4),
            " n     kluts(n)\r\n"
            " 1            0\r\n"
            " 2            1\r\n"
            " 3            7\r\n");
  EXPECT_EQ(text.substr(17 * 10, 17), "10            6\r\n");
  EXPECT_EQ(text.substr(17 * 97, 17), "97          118\r\n");
  EXPECT_EQ(text.substr(17 * 99), "99           25\r\n");
}

}  // namespace
}  // namespace numbertables
