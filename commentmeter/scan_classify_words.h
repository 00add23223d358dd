// The block's classes from 64-bit words, for processors without a vector
// unit that the build may assume. Byte i of the block is byte i mod 8 of
// word i / 8 counted from the least significant end, on either byte order.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace commentmeter::words {

inline uint64_t LoadLittleEndian(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

inline void StoreLittleEndian(char* bytes, uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, sizeof word);
}

inline constexpr uint64_t kLowBits = 0x0101010101010101u;
inline constexpr uint64_t kHighBits = 0x8080808080808080u;

// The top bit of each byte of `word` that equals `byte`, and no other bit.
inline uint64_t BytesEqual(uint64_t word, char byte) {
  uint64_t differs = word ^ (kLowBits * static_cast<unsigned char>(byte));
  uint64_t low_set = (differs & ~kHighBits) + ~kHighBits;
  return ~(low_set | differs | ~kHighBits);
}

// The top bits of the eight bytes as the eight low bits, byte 0 lowest.
inline uint32_t TopBits(uint64_t tops) {
  return static_cast<uint32_t>(((tops & kHighBits) * 0x0002040810204081u) >> 56);
}

template <const auto& kMembers, const auto& kViewKeeps, size_t kClasses, size_t... kIndex>
inline void ClassifyWord(uint64_t word, uint64_t (&found)[kClasses], uint64_t& keeps,
                         std::index_sequence<kIndex...>) {
  ((found[kMembers[kIndex].byte_class] |= BytesEqual(word, kMembers[kIndex].byte)), ...);
  ((keeps |= kViewKeeps[kMembers[kIndex].byte_class] ? BytesEqual(word, kMembers[kIndex].byte) : 0),
   ...);
}

template <const auto& kMembers, const auto& kViewKeeps, size_t kClasses>
inline void Classify(const char* block, BlockClasses<kClasses>& classes) {
  for (auto& mask : classes.masks) mask[0] = mask[1] = 0;
  for (size_t at = 0; at < kBlockSize; at += 8) {
    uint64_t word = LoadLittleEndian(block + at);
    uint64_t found[kClasses] = {};
    uint64_t keeps = 0;
    ClassifyWord<kMembers, kViewKeeps>(word, found, keeps,
                                       std::make_index_sequence<kMembers.size()>());
    for (size_t c = 0; c < kClasses; ++c)
      classes.masks[c][at / 64] |= uint64_t{TopBits(found[c])} << (at % 64);
    uint64_t kept = (keeps >> 7) * 0xFF;
    StoreLittleEndian(classes.view + at, (word & kept) | (kLowBits * ' ' & ~kept));
  }
}

// Each of 256 bytes spread to a word: bit i to all of byte i.
inline constexpr auto kSpreadBits = [] {
  std::array<uint64_t, 256> spread{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (unsigned i = 0; i < 8; ++i) {
      if ((bits >> i) & 1) spread[bits] |= uint64_t{0xFF} << (8 * i);
    }
  }
  return spread;
}();

inline void Choose(const char* block, const char* view, const uint64_t* as_is, char* chosen) {
  for (size_t at = 0; at < kBlockSize; at += 8) {
    uint64_t take = kSpreadBits[(as_is[at / 64] >> (at % 64)) & 0xFF];
    uint64_t bytes = LoadLittleEndian(block + at);
    uint64_t seen = LoadLittleEndian(view + at);
    StoreLittleEndian(chosen + at, (bytes & take) | (seen & ~take));
  }
}

}  // namespace commentmeter::words
