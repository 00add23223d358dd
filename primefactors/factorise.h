// The factors of one positive value, printed factor by factor.
#pragma once

#include <array>
#include <cstdint>

#include "console/checks.h"
#include "console/text_channel.h"
#include "primefactors/cofactor.h"
#include "primefactors/modular.h"

namespace primefactors {

// Writes the factor line of n > 0 to `output`: each prime factor, smallest
// first and once per time it divides, as a blank and the factor in one write
// statement the moment it is found; then the line end.
void Factorise(console::TextChannel& output, int32_t n);

namespace detail {

// An odd prime d with what makes divisibility cheap: for m < 2^32, m is a
// multiple of d exactly when m * inverse (mod 2^32) <= max_quotient, and the
// product is then the quotient m / d.
struct OddPrime {
  uint32_t inverse;       // d * inverse = 1 (mod 2^32)
  uint32_t max_quotient;  // (2^32 - 1) / d
  uint32_t square;        // d * d, exact: every d here is below 65536
  int32_t prime;
};

// The divisor 46340 is the last one whose square fits a positive 32-bit value,
// so the primes up to it are all that trial division can ever need.
inline constexpr int32_t kLastDivisor = 46340;
inline constexpr int32_t kOddPrimeCount = 4791;  // the odd primes up to 46340

constexpr OddPrime MakeOddPrime(int32_t d) {
  uint32_t value = static_cast<uint32_t>(d);
  return {InverseModulo2To32(value), UINT32_MAX / value, value * value, d};
}

// The odd primes up to 46340 and, last, the prime 46349 as a sentinel whose
// square no cofactor reaches, so the search needs no index bound.
constexpr std::array<OddPrime, kOddPrimeCount + 1> MakeOddPrimes() {
  std::array<OddPrime, kOddPrimeCount + 1> primes{};
  // Sieve of the odd numbers only: composite[i] stands for 2i + 1.
  std::array<bool, kLastDivisor / 2 + 1> composite{};
  int32_t count = 0;
  for (int32_t i = 1; 2 * i + 1 <= kLastDivisor; ++i) {
    if (composite[static_cast<size_t>(i)]) continue;
    int32_t d = 2 * i + 1;
    primes[static_cast<size_t>(count++)] = MakeOddPrime(d);
    for (int32_t j = d * d / 2; 2 * j + 1 <= kLastDivisor; j += d) {
      composite[static_cast<size_t>(j)] = true;
    }
  }
  primes[static_cast<size_t>(count)] = MakeOddPrime(46349);
  return primes;
}

inline constexpr std::array<OddPrime, kOddPrimeCount + 1> kOddPrimes = MakeOddPrimes();

// The index of 1291, the first prime whose cube is beyond 2^31 - 1: once the
// primes before it are divided out, a cofactor has at most two prime factors.
constexpr int32_t FirstIndexWithCubeAbove(int64_t limit) {
  for (int32_t index = 0;; ++index) {
    const OddPrime& d = kOddPrimes[static_cast<size_t>(index)];
    if (int64_t{d.square} * d.prime > limit) return index;
  }
}
inline constexpr int32_t kTwoPrimesIndex = FirstIndexWithCubeAbove(INT32_MAX);

// Trial division of m by the odd primes from the index on, while the index is
// below `end` and the prime's square is not above m; returns the index that
// it stops at.
template <typename EmitFactor>
int32_t DivideOutOddPrimes(uint32_t& m, int32_t index, int32_t end, EmitFactor& emit) {
  while (index < end) {
    const OddPrime& d = kOddPrimes[static_cast<size_t>(index)];
    if (d.square > m) break;
    // A divisor is the rare case: the test fails for almost every prime.
    uint32_t quotient = m * d.inverse;
    if (quotient <= d.max_quotient) [[unlikely]] {
      do {
        emit(d.prime);
        m = quotient;
        quotient = m * d.inverse;
      } while (quotient <= d.max_quotient);
    }
    // The step to the next divisor is checked like every increment; it steps
    // through the 4792 entries of the table and cannot fail.
    index = console::CheckedAdd(index, 1);
  }
  return index;
}

}  // namespace detail

// The search behind Factorise: calls emit(factor) for each prime factor of
// n > 0 in the order in which the line shows them.
//
// It finds what plain trial division by d = 2, 3, 4, ... while d * d <= m
// finds, in the same order, and calls emit for each factor as soon as it is
// known to be the next smallest. A composite d never divides the cofactor
// when its turn comes, since its prime factors are smaller and have been
// divided out already, so only primes are tried; and an odd prime's
// divisibility test and quotient come from one multiplication by its inverse
// instead of a division. Trial division stops at 1291: what is left then is a
// prime or the product of two primes, which a primality test and the rho
// method tell apart and split far sooner than the divisors up to 46340 would.
template <typename EmitFactor>
void FindFactors(int32_t n, EmitFactor&& emit) {
  uint32_t m = static_cast<uint32_t>(n);
  // 2, the one even prime, has no inverse modulo 2^32; its turn comes, as in
  // the plain loop, only when 2 * 2 <= m.
  if (m >= 4) {
    while ((m & 1) == 0) {
      emit(2);
      m >>= 1;
    }
  }
  using detail::kOddPrimes;
  using detail::kTwoPrimesIndex;
  int32_t index = detail::DivideOutOddPrimes(m, 0, kTwoPrimesIndex, emit);
  if (index == kTwoPrimesIndex && kOddPrimes[static_cast<size_t>(index)].square <= m &&
      !IsPrime(m)) {
    uint32_t smaller = SmallerOfTwoPrimes(m);
    if (smaller != 0) {
      emit(static_cast<int32_t>(smaller));
      m /= smaller;
    } else {
      // The rho method gave up: trial division goes on and finds the smaller.
      detail::DivideOutOddPrimes(m, index, detail::kOddPrimeCount + 1, emit);
    }
  }
  if (m > 1) emit(static_cast<int32_t>(m));
}

}  // namespace primefactors
