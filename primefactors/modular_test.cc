#include "primefactors/modular.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace primefactors {
namespace {

TEST(ModularTest, InverseModulo2To32) {
  for (uint32_t d : {1u, 3u, 5u, 1291u, 46337u, 2147483647u, 4294967295u}) {
    EXPECT_EQ(d * InverseModulo2To32(d), 1u) << d;
  }
}

// The smallest and largest odd moduli, squares and primes, against the
// remainder of the 64-bit product: a form taken to, multiplied and back.
TEST(ModularTest, ProductsMatchTheRemainder) {
  std::mt19937 random(31);
  for (uint32_t n : {3u, 5u, 63u, 1666681u, 2147117569u, 2147395599u, 2147483645u, 2147483647u}) {
    const Modulus modulus = MakeModulus(n);
    const uint32_t edges[] = {0, 1, 2, n / 2, n - 2, n - 1};
    auto check = [&](uint32_t a, uint32_t b) {
      uint32_t form = MultiplyModulo(modulus, ToForm(modulus, a), ToForm(modulus, b));
      ASSERT_LT(form, n);
      ASSERT_EQ(FromForm(modulus, form), uint64_t{a} * b % n) << a << " * " << b << " mod " << n;
    };
    for (uint32_t a : edges) {
      ASSERT_EQ(FromForm(modulus, ToForm(modulus, a)), a);
      for (uint32_t b : edges) check(a, b);
    }
    for (int i = 0; i < 10'000; ++i) {
      check(static_cast<uint32_t>(random() % n), static_cast<uint32_t>(random() % n));
    }
  }
}

}  // namespace
}  // namespace primefactors
