#include "primefactors/factorise.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace primefactors {
namespace {

// Sanitizer and unoptimised builds run the large sets at a tenth of the size.
#ifdef FACTORISE_TEST_REDUCED
constexpr int32_t kScale = 10;
#else
constexpr int32_t kScale = 1;
#endif
constexpr int32_t kExhaustiveBlock = 1'000'000 / kScale;
constexpr int32_t kRandomCount = 50'000 / kScale;
constexpr int32_t kTopWindow = 10'000 / kScale;
constexpr size_t kLargePrimes = 80 / kScale;

// Trial division exactly as the program's description has it: d = 2, 3, 4,
// ... while d * d <= m, dividing each d out as often as it goes.
std::vector<int32_t> PlainLoopFactors(int32_t n) {
  std::vector<int32_t> factors;
  int32_t d = 2;
  int32_t m = n;
  while (int64_t{d} * d <= m) {
    while (m % d == 0) {
      factors.push_back(d);
      m /= d;
    }
    ++d;
  }
  if (m > 1) factors.push_back(m);
  return factors;
}

std::vector<int32_t> FoundFactors(int32_t n) {
  std::vector<int32_t> factors;
  FindFactors(n, [&factors](int32_t factor) { factors.push_back(factor); });
  return factors;
}

std::string LineOf(const std::vector<int32_t>& factors) {
  std::string line;
  for (int32_t factor : factors) line += " " + std::to_string(factor);
  return line + "\r\n";
}

// Adds a failure and returns false at the first value whose factors differ
// from the plain loop's or do not multiply back to the value.
bool MatchesPlainLoop(int32_t n) {
  std::vector<int32_t> found = FoundFactors(n);
  std::vector<int32_t> plain = PlainLoopFactors(n);
  if (found != plain) {
    ADD_FAILURE() << n << ": found" << LineOf(found) << "plain loop" << LineOf(plain);
    return false;
  }
  int64_t product = 1;
  for (int32_t factor : found) product *= factor;
  if (product != n) {
    ADD_FAILURE() << n << ": the factors multiply to " << product;
    return false;
  }
  return true;
}

// Every value up to three million, in blocks that can run side by side.
class ExhaustiveTest : public testing::TestWithParam<int32_t> {};

TEST_P(ExhaustiveTest, EveryValueMatchesThePlainLoop) {
  int32_t first = GetParam() * kExhaustiveBlock + 1;
  for (int32_t n = first; n < first + kExhaustiveBlock; ++n) {
    if (!MatchesPlainLoop(n)) return;
  }
}
INSTANTIATE_TEST_SUITE_P(Blocks, ExhaustiveTest, testing::Values(0, 1, 2));

TEST(FindFactorsTest, TopOfTheRangeMatchesThePlainLoop) {
  for (int32_t n = INT32_MAX; n > INT32_MAX - kTopWindow; --n) {
    if (!MatchesPlainLoop(n)) return;
  }
}

TEST(FindFactorsTest, RandomValuesMatchThePlainLoop) {
  std::mt19937 random(20240611);
  for (int32_t i = 0; i < kRandomCount; ++i) {
    int32_t n = static_cast<int32_t>(random() & 0x7FFFFFFF);
    if (n != 0 && !MatchesPlainLoop(n)) return;
  }
}

// Where the loop bound bites: the squares of the primes up to 46340 and their
// neighbours, and the products of two large primes.
TEST(FindFactorsTest, SquaresAndLargeSemiprimesMatchThePlainLoop) {
  std::vector<int32_t> primes;
  for (int32_t p = 2; p <= 46340; ++p) {
    if (PlainLoopFactors(p).size() == 1) primes.push_back(p);
  }
  ASSERT_EQ(primes.size(), 4792u);
  for (size_t i = 0; i < primes.size(); ++i) {
    // Reduced runs take every tenth prime, and the largest ones all.
    if (i % static_cast<size_t>(kScale) != 0 && i + kLargePrimes < primes.size()) continue;
    int64_t square = int64_t{primes[i]} * primes[i];
    for (int64_t n = square - 1; n <= square + 1 && n <= INT32_MAX; ++n) {
      if (!MatchesPlainLoop(static_cast<int32_t>(n))) return;
    }
  }
  for (size_t i = primes.size() - kLargePrimes; i < primes.size(); ++i) {
    for (size_t j = i; j < primes.size(); ++j) {
      int64_t n = int64_t{primes[i]} * primes[j];
      if (n <= INT32_MAX && !MatchesPlainLoop(static_cast<int32_t>(n))) return;
    }
  }
  // 46349 is the first prime whose square no positive 32-bit value reaches:
  // it is only ever found as the cofactor left at the end.
  constexpr int32_t kMultiples = 2'000 / kScale;
  constexpr int32_t kLargestMultiple = INT32_MAX / 46349;
  for (int32_t k = 1; k <= kMultiples; ++k) {
    if (!MatchesPlainLoop(46349 * k)) return;
    if (!MatchesPlainLoop(46349 * (kLargestMultiple + 1 - k))) return;
  }
}

// Where trial division hands over to the primality test and the rho method,
// after the primes below 1291: values with their prime factors around there,
// prime powers, and the products of two primes above 1291 that pass the
// strong test to the base 2, or to 2 and 7.
TEST(FindFactorsTest, HandOverFromTrialDivisionMatchesThePlainLoop) {
  std::vector<int64_t> primes;
  for (int32_t p = 2; p <= 46340; ++p) {
    if (PlainLoopFactors(p).size() == 1) primes.push_back(p);
  }
  std::vector<int64_t> near;  // the primes from 1201 to 1451
  for (int64_t p : primes) {
    if (p >= 1201 && p <= 1451) near.push_back(p);
  }
  std::vector<int64_t> values = {1,          2,          3,          4,          2147483647,
                                 2147395600, 2147117569, 1666681,    1666680,    1664099,
                                 2144961253, 2147418113, 5489641,    2141340833, 2141700569,
                                 2145023611, 2146689000, 2147483646, 1073741824};
  for (size_t i = 0; i < near.size(); ++i) {
    for (size_t j = i; j < near.size(); ++j) {
      int64_t pair = near[i] * near[j];
      for (int64_t small : {1, 2, 3, 5, 1289, 1291}) values.push_back(pair * small);
      for (size_t k = j; k < near.size(); ++k) values.push_back(pair * near[k]);
    }
  }
  for (int64_t p : primes) {
    for (int64_t power = p * p; power <= INT32_MAX; power *= p) {
      values.push_back(power);
      values.push_back(power * 2);
    }
  }
  for (int64_t n : values) {
    if (n <= INT32_MAX && !MatchesPlainLoop(static_cast<int32_t>(n))) return;
  }
}

// Factorise writes through a channel on a temporary file.
class FactoriseTest : public testing::Test {
 protected:
  void SetUp() override {
    char path[] = "/tmp/factorise-XXXXXX";
    int file = mkstemp(path);
    ASSERT_GE(file, 0);
    close(file);
    path_ = path;
    console::PendingIOError = 0;
    console::CreateForWriting(channel_, path_);
    ASSERT_EQ(console::PendingIOError, 0);
  }
  void TearDown() override { unlink(path_.c_str()); }

  std::string Written() {
    console::CloseChannel(channel_);
    EXPECT_EQ(console::PendingIOError, 0);
    std::stringstream text;
    text << std::ifstream(path_, std::ios::binary).rdbuf();
    return text.str();
  }

  console::TextChannel channel_;
  std::string path_;
};

struct LineCase {
  int32_t n;
  std::string line;
};

TEST_F(FactoriseTest, WritesTheFactorLines) {
  const LineCase cases[] = {
      {1, "\r\n"},
      {2, " 2\r\n"},
      {4, " 2 2\r\n"},
      {12, " 2 2 3\r\n"},
      {49, " 7 7\r\n"},
      {97, " 97\r\n"},
      {360, " 2 2 2 3 3 5\r\n"},
      {1073741824,
       std::string(" 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2") + "\r\n"},
      {2147117569, " 46337 46337\r\n"},
      {2147395600, " 2 2 2 2 5 5 7 7 331 331\r\n"},
      {2147483646, " 2 3 3 7 11 31 151 331\r\n"},
      {2147483647, " 2147483647\r\n"},
  };
  std::string expected;
  for (const LineCase& c : cases) {
    Factorise(channel_, c.n);
    expected += c.line;
  }
  EXPECT_EQ(Written(), expected);
}

// The bytes, not only the factors, are the plain loop's.
TEST_F(FactoriseTest, WritesWhatThePlainLoopPrints) {
  std::string expected;
  std::mt19937 random(7);
  for (int32_t i = 0; i < 20'000 / kScale; ++i) {
    int32_t n = i < 10'000 / kScale ? i + 1 : static_cast<int32_t>(random() % INT32_MAX) + 1;
    Factorise(channel_, n);
    expected += LineOf(PlainLoopFactors(n));
  }
  EXPECT_EQ(Written(), expected);
}

}  // namespace
}  // namespace primefactors
