// The block's classes from SSE2, 16 bytes at a time.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <utility>

namespace commentmeter::sse2 {

// The bytes of a group that equal one of the members of class `kClass`.
template <const auto& kMembers, size_t kClass, size_t... kIndex>
[[gnu::always_inline]] inline __m128i ClassBytes(const __m128i* equal,
                                                 std::index_sequence<kIndex...>) {
  // Both sides of the class test are compile-time constants, so only the members of this class
  // leave an OR behind. A class without members gives all zeros, hence an empty mask.
  __m128i found = _mm_setzero_si128();
  ((found = kMembers[kIndex].byte_class == kClass ? _mm_or_si128(found, equal[kIndex]) : found),
   ...);
  return found;
}

// Adds the places of 16 bytes, at `shift`, to the masks of their classes,
// and returns which of them the view keeps.
template <const auto& kMembers, const auto& kViewKeeps, size_t kClasses, size_t... kIndex,
          size_t... kClass>
[[gnu::always_inline]] inline __m128i ClassifyGroup(__m128i bytes, const __m128i* probes,
                                                    uint64_t (&masks)[kClasses], unsigned shift,
                                                    std::index_sequence<kIndex...> members,
                                                    std::index_sequence<kClass...>) {
  // One comparison per member, all ones where the byte matches, shared by every class below.
  const __m128i equal[] = {_mm_cmpeq_epi8(bytes, probes[kIndex])...};
  // Each class's 16 result bits are widened to 64 before the shift, because the last group of a
  // word lands at bits 48 to 63.
  const __m128i of[] = {ClassBytes<kMembers, kClass>(equal, members)...};
  ((masks[kClass] |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(of[kClass]))} << shift), ...);
  // Bytes of a class that is not kept, and bytes of no class at all, stay zero here and so end up
  // blank in the view.
  __m128i keeps = _mm_setzero_si128();
  ((keeps = kViewKeeps[kClass] ? _mm_or_si128(keeps, of[kClass]) : keeps), ...);
  return keeps;
}

template <const auto& kMembers, size_t... kIndex>
[[gnu::always_inline]] inline void MakeProbes(__m128i* probes, std::index_sequence<kIndex...>) {
  ((probes[kIndex] = _mm_set1_epi8(kMembers[kIndex].byte)), ...);
}

// The block may lie at any address, but the view is written with aligned stores. Only its first
// kBlockSize bytes are set; the slack behind them is left as it was.
template <const auto& kMembers, const auto& kViewKeeps, size_t kClasses>
[[gnu::always_inline]] inline void Classify(const char* block, BlockClasses<kClasses>& classes) {
  constexpr auto kAll = std::make_index_sequence<kMembers.size()>();
  __m128i probes[kMembers.size()];
  MakeProbes<kMembers>(probes, kAll);
  const __m128i blank = _mm_set1_epi8(' ');
  for (size_t word = 0; word < kBlockWords; ++word) {
    // Must start at zero, since the four groups OR their bits in.
    uint64_t masks[kClasses] = {};
#pragma GCC unroll 4
    for (unsigned group = 0; group < 4; ++group) {
      size_t at = word * 64 + group * 16;
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
      __m128i keeps = ClassifyGroup<kMembers, kViewKeeps>(bytes, probes, masks, group * 16, kAll,
                                                          std::make_index_sequence<kClasses>());
      // SSE2 has no byte blend, so the choice is made with and, and-not and or.
      _mm_store_si128(reinterpret_cast<__m128i*>(classes.view + at),
                      _mm_or_si128(_mm_and_si128(keeps, bytes), _mm_andnot_si128(keeps, blank)));
    }
    for (size_t c = 0; c < kClasses; ++c) classes.masks[c][word] = masks[c];
  }
}

// `view` and `chosen` must be aligned to 16 bytes; `block` need not be.
[[gnu::always_inline]] inline void Choose(const char* block, const char* view,
                                          const uint64_t* as_is, char* chosen) {
  // The arguments run from byte 15 down to byte 0, so byte 0 gets weight 1 and byte 7 the top bit.
  const __m128i bit_of_byte =
      _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
#pragma GCC unroll 8
  for (size_t at = 0; at < kBlockSize; at += 16) {
    // For `at` = 80 this takes bits 16 to 31 of word 1, which stand for bytes 80 to 95.
    uint32_t bits = static_cast<uint32_t>(as_is[at / 64] >> (at % 64)) & 0xFFFF;
    // A group whose bits are all equal is copied whole from one side; only a mixed one needs the
    // blend.
    const char* from = bits == 0 ? view : block;
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    if (bits != 0 && bits != 0xFFFF) {
      // Each bit spread to its byte: the low 8 to the first 8 bytes.
      __m128i spread = _mm_cvtsi32_si128(static_cast<int>(bits));
      // With bits 0x8001, the doublings give four bytes 01 and four bytes 80, and the shuffle
      // makes that eight of each. Testing against the weights then selects bytes 0 and 15.
      spread = _mm_unpacklo_epi8(spread, spread);
      spread = _mm_unpacklo_epi16(spread, spread);
      spread = _mm_shuffle_epi32(spread, 0x50);
      __m128i take = _mm_cmpeq_epi8(_mm_and_si128(spread, bit_of_byte), bit_of_byte);
      __m128i seen = _mm_load_si128(reinterpret_cast<const __m128i*>(view + at));
      bytes = _mm_or_si128(_mm_and_si128(take, bytes), _mm_andnot_si128(take, seen));
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(chosen + at), bytes);
  }
}

}  // namespace commentmeter::sse2
