#include "primefactors/cofactor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace primefactors {
namespace {

#ifdef FACTORISE_TEST_REDUCED
constexpr uint32_t kScale = 10;
#else
constexpr uint32_t kScale = 1;
#endif

std::vector<bool> Sieve(uint32_t limit) {
  std::vector<bool> prime(limit + 1, true);
  prime[0] = prime[1] = false;
  for (uint32_t p = 2; p * p <= limit; ++p) {
    if (!prime[p]) continue;
    for (uint32_t multiple = p * p; multiple <= limit; multiple += p) prime[multiple] = false;
  }
  return prime;
}

bool IsPrimeByTrialDivision(uint32_t n) {
  if (n < 2) return false;
  for (uint32_t d = 2; uint64_t{d} * d <= n; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

// Every odd value from 63 up to four million, the strong pseudoprimes to
// base 2 among them (2047 = 23 * 89, 3277, 4033, ...).
TEST(IsPrimeTest, MatchesASieve) {
  const uint32_t limit = 4'000'000 / kScale;
  std::vector<bool> prime = Sieve(limit);
  for (uint32_t n = 63; n <= limit; n += 2) {
    ASSERT_EQ(IsPrime(n), prime[n]) << n;
  }
}

TEST(IsPrimeTest, TopOfTheRange) {
  for (uint32_t n = 2147483647; n > 2147483647 - 2'000 / kScale; n -= 2) {
    ASSERT_EQ(IsPrime(n), IsPrimeByTrialDivision(n)) << n;
  }
}

// Composites that pass the strong test to some of the bases: Carmichael
// numbers, strong pseudoprimes to 2 (2047, 3277, ...), to 2 and 3 (1373653),
// to 2, 3 and 5 (25326001), and products of two primes above 1291, as trial
// division leaves them, that pass to 2 (2144961253 = 32749 * 65497,
// 2147418113 = 5581 * 384773) or to 2 and 7 (5489641 = 1657 * 3313,
// 2141340833 = 26717 * 80149).
TEST(IsPrimeTest, PseudoprimesAreComposite) {
  for (uint32_t n : {561u, 1105u, 1729u, 41041u, 825265u, 321197185u, 2047u, 3277u, 4033u, 4681u,
                     8321u, 1373653u, 25326001u, 2144961253u, 2147418113u, 5489641u, 2141340833u}) {
    EXPECT_FALSE(IsPrime(n)) << n;
  }
  for (uint32_t n : {1291u, 1667u, 46337u, 46349u, 2147483629u, 2147483647u}) {
    EXPECT_TRUE(IsPrime(n)) << n;
  }
}

// Each prime p from 1291 to 46340 times itself, times the next prime and
// times the largest prime that keeps the product below 2^31.
TEST(SmallerOfTwoPrimesTest, SplitsProductsOfTwoPrimes) {
  std::vector<bool> prime = Sieve(46340);
  auto largest_prime_to = [](uint32_t limit) {
    while (!IsPrimeByTrialDivision(limit)) --limit;
    return limit;
  };
  uint32_t tried = 0;
  for (uint32_t p = 1291; p <= 46340; ++p) {
    if (!prime[p] || tried++ % kScale != 0) continue;
    uint32_t next = p + 2;
    while (!IsPrimeByTrialDivision(next)) next += 2;
    uint32_t partners[] = {p, next, largest_prime_to(2147483647 / p)};
    for (uint32_t q : partners) {
      if (uint64_t{p} * q > 2147483647) continue;
      ASSERT_EQ(SmallerOfTwoPrimes(p * q), p) << p << " * " << q;
    }
  }
  EXPECT_GT(tried, 4500u);
}

}  // namespace
}  // namespace primefactors
