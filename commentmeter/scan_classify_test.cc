#include "commentmeter/scan_classify.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "commentmeter/scan_classify_words.h"

namespace commentmeter {
namespace {

// Three classes of one, two and three byte values; the view keeps the first
// and the third.
constexpr std::array<ClassMember, 6> kTestMembers = {
    {{'\'', 0}, {'{', 1}, {'}', 1}, {'\n', 2}, {'\r', 2}, {' ', 2}}};
constexpr std::array<bool, 3> kTestKeeps = {true, false, true};

using TestClasses = BlockClasses<3>;

bool Bit(const uint64_t* mask, size_t i) { return (mask[i / 64] >> (i % 64)) & 1; }

void ExpectClassesOf(const char* block, const TestClasses& classes) {
  for (size_t i = 0; i < kBlockSize; ++i) {
    int expected = -1;
    for (const ClassMember& member : kTestMembers) {
      if (member.byte == block[i]) expected = member.byte_class;
    }
    for (int c = 0; c < 3; ++c) ASSERT_EQ(Bit(classes.masks[c], i), c == expected) << i;
    char view = expected >= 0 && kTestKeeps[static_cast<size_t>(expected)] ? block[i] : ' ';
    ASSERT_EQ(classes.view[i], view) << i;
  }
}

// Each classifier, the words (which every processor can run) and the one
// chosen for this one, against the classes worked out byte by byte, on
// blocks rich in members and in bytes next to them (a member plus or minus
// one, bytes above 127), so that no carry between bytes goes unnoticed.
TEST(ScanClassifyTest, ClassifiersFindEachByteOfEachClass) {
  std::mt19937 random(11);
  const char near[] = "'{}\n\r &z|\x0b\x0c\x0e\x1f!(~\x7f\x80\xa7\xfb\xfd\xff";
  for (int round = 0; round < 2000; ++round) {
    alignas(16) char block[kBlockSize];
    for (char& byte : block) {
      byte = round % 3 == 0 ? static_cast<char>(random()) : near[random() % (sizeof near - 1)];
    }
    TestClasses words;
    words::Classify<kTestMembers, kTestKeeps>(block, words);
    ExpectClassesOf(block, words);
    TestClasses chosen;
    ClassifyBlock<kTestMembers, kTestKeeps>(block, chosen);
    ExpectClassesOf(block, chosen);
  }
}

TEST(ScanClassifyTest, ChoosersTakeTheBlockWhereTheMaskSaysElseTheView) {
  std::mt19937_64 random(5);
  alignas(16) char block[kBlockSize];
  alignas(16) char view[kBlockSize];
  for (size_t i = 0; i < kBlockSize; ++i) {
    block[i] = static_cast<char>('a' + i % 26);
    view[i] = static_cast<char>('A' + i % 26);
  }
  // Masks that are empty, full and mixed in each group of 16.
  const uint64_t fixed[] = {0, ~uint64_t{0}, 0xFFFF0000FFFF0000u, 0x8000000000000001u};
  for (int round = 0; round < 200; ++round) {
    uint64_t as_is[kBlockWords];
    for (uint64_t& word : as_is)
      word = round < 16 ? fixed[(round + (&word - as_is)) % 4] : random();
    alignas(16) char words[kBlockSize];
    alignas(16) char chosen[kBlockSize];
    words::Choose(block, view, as_is, words);
    ChooseBytes(block, view, as_is, chosen);
    for (size_t i = 0; i < kBlockSize; ++i) {
      char expected = Bit(as_is, i) ? block[i] : view[i];
      ASSERT_EQ(words[i], expected) << i;
      ASSERT_EQ(chosen[i], expected) << i;
    }
  }
}

}  // namespace
}  // namespace commentmeter
