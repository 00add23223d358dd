/*
 * Verifies at compile time the prime table that the factor search relies on, and writes each
 * factor as the search emits it.
 */
#include "primefactors/factorise.h"

namespace primefactors {
namespace {

using detail::kOddPrimeCount;
using detail::kOddPrimes;

constexpr bool AllInversesRight() {
  for (const detail::OddPrime& d : kOddPrimes) {
    // The unsigned product wraps modulo 2^32: the inverse of 3 is 2863311531, and 3 * 2863311531 =
    // 2 * 2^32 + 1 leaves 1.
    if (static_cast<uint32_t>(d.prime) * d.inverse != 1) return false;
  }
  return true;
}

static_assert(kOddPrimes[0].prime == 3);
static_assert(kOddPrimes[kOddPrimeCount - 1].prime == 46337, "the largest prime up to 46340");
static_assert(kOddPrimes[kOddPrimeCount].square > uint32_t{INT32_MAX}, "the sentinel stops");
static_assert(AllInversesRight());
static_assert(kOddPrimes[detail::kTwoPrimesIndex].prime == 1291);
static_assert(kOddPrimes[detail::kTwoPrimesIndex - 1].prime == 1289);

}  // namespace

void Factorise(console::TextChannel& output, int32_t n) {
  FindFactors(n, [&output](int32_t factor) {
    console::WriteChar(output, ' ');
    console::WriteInteger(output, factor, 1);
    console::FlushIfConsole(output);
    console::CheckIO();
  });
  // For n = 1 no factor is emitted, so the line stays empty.
  console::WriteLineEnd(output);
  console::CheckIO();
}

}  // namespace primefactors
