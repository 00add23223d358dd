// The block's classes from NEON on 64-bit ARM, 64 bytes at a time as four
// vectors of 16. The bytes are loaded spread over the four (vector k holds
// the bytes 4j + k), so that three shift-and-insert steps and one narrowing
// shift make the bit mask of 64 bytes in their order; NEON has no movemask.
#pragma once

#include <arm_neon.h>

#include <cstdint>
#include <utility>

namespace commentmeter::neon {

// Bit i of the result set where byte i of the 64 (byte 4j + k being byte j
// of part k) is all ones; each byte must be all ones or all zeros. Byte j
// ends with the bits of its four parts in both halves, and the narrowing
// shift takes the upper half of byte 2m and the lower half of byte 2m + 1.
[[gnu::always_inline]] inline uint64_t BitMask(const uint8x16_t (&parts)[4]) {
  uint8x16_t low_pair = vsriq_n_u8(parts[1], parts[0], 1);
  uint8x16_t high_pair = vsriq_n_u8(parts[3], parts[2], 1);
  uint8x16_t four = vsriq_n_u8(high_pair, low_pair, 2);
  uint8x16_t both_halves = vsriq_n_u8(four, four, 4);
  uint8x8_t bits = vshrn_n_u16(vreinterpretq_u16_u8(both_halves), 4);
  return vget_lane_u64(vreinterpret_u64_u8(bits), 0);
}

// The bytes of one part that equal one of the members of class `kClass`.
template <const auto& kMembers, size_t kClass, size_t... kIndex>
[[gnu::always_inline]] inline uint8x16_t ClassBytes(const uint8x16_t* equal,
                                                    std::index_sequence<kIndex...>) {
  uint8x16_t found = vdupq_n_u8(0);
  ((found = kMembers[kIndex].byte_class == kClass ? vorrq_u8(found, equal[kIndex]) : found), ...);
  return found;
}

// The classes of the bytes of one part, and which of them the view keeps.
template <const auto& kMembers, const auto& kViewKeeps, size_t kClasses, size_t... kIndex,
          size_t... kClass>
[[gnu::always_inline]] inline uint8x16_t ClassifyPart(uint8x16_t bytes, const uint8x16_t* probes,
                                                      uint8x16_t (&of)[kClasses],
                                                      std::index_sequence<kIndex...> members,
                                                      std::index_sequence<kClass...>) {
  const uint8x16_t equal[] = {vceqq_u8(bytes, probes[kIndex])...};
  ((of[kClass] = ClassBytes<kMembers, kClass>(equal, members)), ...);
  uint8x16_t keeps = vdupq_n_u8(0);
  ((keeps = kViewKeeps[kClass] ? vorrq_u8(keeps, of[kClass]) : keeps), ...);
  return keeps;
}

template <const auto& kMembers, const auto& kViewKeeps, size_t kClasses>
[[gnu::always_inline]] inline void Classify(const char* block, BlockClasses<kClasses>& classes) {
  constexpr auto kAll = std::make_index_sequence<kMembers.size()>();
  uint8x16_t probes[kMembers.size()];
  for (size_t i = 0; i < kMembers.size(); ++i)
    probes[i] = vdupq_n_u8(static_cast<uint8_t>(kMembers[i].byte));
  const uint8x16_t blank = vdupq_n_u8(' ');
  for (size_t word = 0; word < kBlockWords; ++word) {
    const size_t at = word * 64;
    uint8x16x4_t bytes = vld4q_u8(reinterpret_cast<const uint8_t*>(block + at));
    uint8x16_t of[4][kClasses];
    uint8x16x4_t view;
#pragma GCC unroll 4
    for (size_t part = 0; part < 4; ++part) {
      uint8x16_t keeps = ClassifyPart<kMembers, kViewKeeps>(bytes.val[part], probes, of[part], kAll,
                                                            std::make_index_sequence<kClasses>());
      view.val[part] = vbslq_u8(keeps, bytes.val[part], blank);
    }
    vst4q_u8(reinterpret_cast<uint8_t*>(classes.view + at), view);
    for (size_t c = 0; c < kClasses; ++c)
      classes.masks[c][word] = BitMask({of[0][c], of[1][c], of[2][c], of[3][c]});
  }
}

// Byte i of `chosen` is byte i of the block where bit i of `as_is` is set,
// else byte i of the view: each byte of the mask is copied to eight bytes
// by a table look-up, then tested against the weight of its bit.
[[gnu::always_inline]] inline void Choose(const char* block, const char* view,
                                          const uint64_t* as_is, char* chosen) {
  const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  for (size_t word = 0; word < kBlockWords; ++word) {
    const uint8x16_t bits = vreinterpretq_u8_u64(vdupq_n_u64(as_is[word]));
#pragma GCC unroll 4
    for (size_t group = 0; group < 4; ++group) {
      const size_t at = word * 64 + group * 16;
      const uint8_t low = static_cast<uint8_t>(2 * group);
      const uint8x16_t which =
          vcombine_u8(vdup_n_u8(low), vdup_n_u8(static_cast<uint8_t>(low + 1)));
      const uint8x16_t take = vtstq_u8(vqtbl1q_u8(bits, which), weights);
      const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const uint8_t*>(block + at));
      const uint8x16_t seen = vld1q_u8(reinterpret_cast<const uint8_t*>(view + at));
      vst1q_u8(reinterpret_cast<uint8_t*>(chosen + at), vbslq_u8(take, bytes, seen));
    }
  }
}

}  // namespace commentmeter::neon
