// What trial division by the primes below 1291 leaves of a positive 32-bit
// value, when more than the square of 1291: a cofactor below 1291^3 with no
// prime factor below 1291, so a prime or the product of two primes.
#pragma once

#include <cstdint>

namespace primefactors {

// Whether n is prime, for odd n from 63 to 2^31 - 1: the strong probable-prime
// test to the bases 2, 7 and 61, which no composite below 4759123141 passes.
bool IsPrime(uint32_t n);

// The smaller prime of n = p * q, for primes 1291 <= p <= q with n below
// 2^31, found with Pollard's rho method in Brent's form; 0 if none of its
// eight walks separates p from q, which the first walks do for every such
// product below 2^31.
uint32_t SmallerOfTwoPrimes(uint32_t n);

}  // namespace primefactors
