// The classification of one block of the scan: which of its bytes fall in
// each of the classes that the walk tells apart, as bit masks (bit i of word
// i / 64 stands for byte i), and a view of the block with some classes kept
// and the rest blanked; and, once the walk knows the states, the block's
// mirror bytes before any are left out, chosen byte by byte from the block
// and the view. The one place that chooses how a processor computes them:
// SSE2 or 64-bit ARM's NEON where the build may assume it, else 64-bit words
// (also where COMMENTMETER_SCAN_WORDS is defined, so that a test can hold the
// words against the vector unit on the same processor).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/text_channel.h"

namespace commentmeter {

inline constexpr size_t kBlockSize = console::kBufferSize;
static_assert(kBlockSize == 128, "the masks of a block are two 64-bit words");
inline constexpr size_t kBlockWords = kBlockSize / 64;
// Room behind each copy, so that a run of any length up to the end of the
// block may be copied in pieces of 16 bytes.
inline constexpr size_t kCopySlack = 16;

// A byte value that belongs to a class other than the default one.
struct ClassMember {
  char byte;
  uint8_t byte_class;
};

template <size_t kClasses>
struct BlockClasses {
  // Per class, the places of its bytes; the default class has no mask.
  uint64_t masks[kClasses][kBlockWords];
  // The block with every byte blanked but those of the classes it keeps,
  // with room for a copy to run on.
  alignas(16) char view[kBlockSize + kCopySlack];
};

}  // namespace commentmeter

#if defined(__SSE2__) && !defined(COMMENTMETER_SCAN_WORDS)
#include "commentmeter/scan_classify_sse2.h"
namespace commentmeter {
namespace chosen_classifier = sse2;
}
#elif defined(__aarch64__) && defined(__ARM_NEON) && !defined(__AARCH64EB__) && \
    !defined(COMMENTMETER_SCAN_WORDS)
#include "commentmeter/scan_classify_neon.h"
namespace commentmeter {
namespace chosen_classifier = neon;
}
#else
#include "commentmeter/scan_classify_words.h"
namespace commentmeter {
namespace chosen_classifier = words;
}
#endif

namespace commentmeter {

template <const auto& kMembers, const auto& kViewKeeps, size_t kClasses>
inline void ClassifyBlock(const char* block, BlockClasses<kClasses>& classes) {
  chosen_classifier::Classify<kMembers, kViewKeeps>(block, classes);
}

// Byte i of `chosen` becomes byte i of the block where bit i of `as_is` is
// set, else byte i of the view.
inline void ChooseBytes(const char* block, const char* view, const uint64_t* as_is, char* chosen) {
  chosen_classifier::Choose(block, view, as_is, chosen);
}

}  // namespace commentmeter
