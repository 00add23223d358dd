#include "primefactors/cofactor.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "primefactors/modular.h"

namespace primefactors {
namespace {

// The strong test of one base whose power x = base^odd has been formed, with
// n - 1 = odd * 2^shifts: n passes if x is 1, or if x is -1 or becomes -1
// within shifts - 1 squarings.
bool PassesStrongTest(const Modulus& modulus, uint32_t x, int shifts) {
  uint32_t minus_one = modulus.n - modulus.one;
  if (x == modulus.one || x == minus_one) return true;
  for (int shift = 1; shift < shifts; ++shift) {
    x = MultiplyModulo(modulus, x, x);
    if (x == minus_one) return true;
    if (x == modulus.one) return false;
  }
  return false;
}

// 2a (mod n) in the forms.
uint32_t Double(const Modulus& modulus, uint32_t a) {
  uint32_t twice = a + a;  // below 2n < 2^32
  return twice >= modulus.n ? twice - modulus.n : twice;
}

// For b odd: a = 0 gives b.
uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b) {
  if (a == 0) return b;
  a >>= std::countr_zero(a);
  while (a != b) {
    if (a < b) std::swap(a, b);
    a -= b;
    a >>= std::countr_zero(a);
  }
  return a;
}

// y * y + c (mod n) in the forms: the pseudo-random walk of the rho method.
uint32_t Step(const Modulus& modulus, uint32_t y, uint32_t c) {
  uint32_t next = MultiplyModulo(modulus, y, y) + c;  // below 2n < 2^32
  return next >= modulus.n ? next - modulus.n : next;
}

uint32_t Distance(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

// A proper factor of the composite n, or 0 when the walk with this c meets
// all of n's prime factors at once. Brent's form: x stays put while y walks
// on, and the distances are multiplied up so that one greatest common divisor
// serves a batch of steps.
uint32_t RhoFactor(const Modulus& modulus, uint32_t c) {
  constexpr uint32_t kBatch = 16;
  const uint32_t n = modulus.n;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t batch_start = 0;
  uint32_t product = modulus.one;
  uint32_t divisor = 1;
  // The walk modulo the smaller prime p repeats within p steps, and then one
  // of the distances is a multiple of p: the loop ends.
  for (uint32_t length = kBatch; divisor == 1; length *= 2) {
    x = y;
    for (uint32_t i = 0; i < length; ++i) y = Step(modulus, y, c);
    for (uint32_t done = 0; done < length && divisor == 1; done += kBatch) {
      batch_start = y;
      uint32_t steps = std::min(kBatch, length - done);
      for (uint32_t i = 0; i < steps; ++i) {
        y = Step(modulus, y, c);
        product = MultiplyModulo(modulus, product, Distance(x, y));
      }
      divisor = GreatestCommonDivisor(product, n);
    }
  }
  if (divisor == n) {
    // The product took in every prime factor of n within the last batch:
    // retrace that batch one step at a time.
    do {
      batch_start = Step(modulus, batch_start, c);
      divisor = GreatestCommonDivisor(Distance(x, batch_start), n);
    } while (divisor == 1);
  }
  return divisor == n ? 0 : divisor;
}

}  // namespace

bool IsPrime(uint32_t n) {
  const Modulus modulus = MakeModulus(n);
  int shifts = std::countr_zero(n - 1);
  uint32_t odd = (n - 1) >> shifts;
  // The three powers are formed side by side, each in a variable of its own:
  // their multiplications do not wait for one another. Times 2 is a doubling.
  const uint32_t base7 = ToForm(modulus, 7);
  const uint32_t base61 = ToForm(modulus, 61);
  uint32_t power2 = Double(modulus, modulus.one);
  uint32_t power7 = base7;
  uint32_t power61 = base61;
  for (int bit = static_cast<int>(std::bit_width(odd)) - 2; bit >= 0; --bit) {
    power2 = MultiplyModulo(modulus, power2, power2);
    power7 = MultiplyModulo(modulus, power7, power7);
    power61 = MultiplyModulo(modulus, power61, power61);
    if ((odd >> bit) & 1) {
      power2 = Double(modulus, power2);
      power7 = MultiplyModulo(modulus, power7, base7);
      power61 = MultiplyModulo(modulus, power61, base61);
    }
  }
  return PassesStrongTest(modulus, power2, shifts) && PassesStrongTest(modulus, power7, shifts) &&
         PassesStrongTest(modulus, power61, shifts);
}

uint32_t SmallerOfTwoPrimes(uint32_t n) {
  // The square of a prime is the rho method's slowest case, and is known at
  // once by its root: a double holds n and the root of a square exactly.
  auto root = static_cast<uint32_t>(std::sqrt(static_cast<double>(n)));
  if (root * root == n) return root;
  const Modulus modulus = MakeModulus(n);
  for (uint32_t c = 1; c <= 8; ++c) {
    uint32_t factor = RhoFactor(modulus, c);
    if (factor != 0) return std::min(factor, n / factor);
  }
  return 0;
}

}  // namespace primefactors
