// Arithmetic modulo one odd n below 2^31 without division: a residue a is
// kept as a * 2^32 mod n (its Montgomery form), and a product of two such
// forms is reduced with two more multiplications instead of a remainder.
#pragma once

#include <cstdint>

namespace primefactors {

constexpr uint32_t InverseModulo2To32(uint32_t d) {
  uint32_t inverse = d;  // right in the lowest 3 bits for every odd d
  // Each Newton step doubles the number of right bits: 3, 6, 12, 24, 48.
  for (int step = 0; step < 4; ++step) inverse *= 2 - d * inverse;
  return inverse;
}

struct Modulus {
  uint32_t n;          // odd, below 2^31
  uint32_t inverse;    // n * inverse = 1 (mod 2^32)
  uint32_t one;        // 2^32 mod n, the form of 1
  uint32_t r_squared;  // 2^64 mod n, which turns a residue into its form
};

inline Modulus MakeModulus(uint32_t n) {
  uint32_t one = static_cast<uint32_t>((uint64_t{1} << 32) % n);
  uint32_t r_squared = static_cast<uint32_t>(uint64_t{one} * one % n);
  return {n, InverseModulo2To32(n), one, r_squared};
}

// a * b / 2^32 mod n, for a and b below n: the form of the product of the
// residues whose forms are a and b.
inline uint32_t MultiplyModulo(const Modulus& modulus, uint32_t a, uint32_t b) {
  uint64_t product = uint64_t{a} * b;
  // q * n has the low half of the product, so the difference of the high
  // halves is the product less q * n, over 2^32: above -n and below n.
  uint32_t q = static_cast<uint32_t>(product) * modulus.inverse;
  uint32_t high = static_cast<uint32_t>(product >> 32);
  uint32_t taken = static_cast<uint32_t>(uint64_t{q} * modulus.n >> 32);
  return high >= taken ? high - taken : high - taken + modulus.n;
}

// The form of a residue a below n, and back.
inline uint32_t ToForm(const Modulus& modulus, uint32_t a) {
  return MultiplyModulo(modulus, a, modulus.r_squared);
}
inline uint32_t FromForm(const Modulus& modulus, uint32_t form) {
  return MultiplyModulo(modulus, form, 1);
}

}  // namespace primefactors
