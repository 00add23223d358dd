#include "baseconvert/byte_buffer.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace baseconvert {
namespace {

void AppendText(ByteBuffer& buffer, std::string_view text) {
  buffer.Append({reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

// A fetch that follows a script: each call appends the next piece of bytes
// or gives the next sentinel. Running out of script is a fault of the test.
class ScriptedFetch {
 public:
  using Step = std::variant<std::string, int>;

  ScriptedFetch(ByteBuffer& buffer, std::vector<Step> steps)
      : buffer_(buffer), steps_(steps.begin(), steps.end()) {}

  int operator()() {
    ++calls;
    if (steps_.empty()) {
      ADD_FAILURE() << "fetched once too often";
      return kEndOfKeys;
    }
    Step step = steps_.front();
    steps_.pop_front();
    if (const int* sentinel = std::get_if<int>(&step)) return *sentinel;
    const std::string& bytes = std::get<std::string>(step);
    AppendText(buffer_, bytes);
    return static_cast<int>(bytes.size());
  }

  int Read(bool timed) {
    return buffer_.Read(timed, [this] { return (*this)(); });
  }

  std::vector<int> Reads(bool timed, size_t count) {
    std::vector<int> values;
    for (size_t i = 0; i < count; ++i) values.push_back(Read(timed));
    return values;
  }

  int calls = 0;

 private:
  ByteBuffer& buffer_;
  std::deque<Step> steps_;
};

TEST(ByteBufferTest, FetchesOnlyWhenEmptyAndKeepsTheOrder) {
  ByteBuffer buffer;
  ScriptedFetch fetch(buffer, {"ab", "c"});
  EXPECT_EQ(fetch.Reads(false, 2), (std::vector<int>{'a', 'b'}));
  EXPECT_EQ(fetch.calls, 1);
  EXPECT_EQ(fetch.Read(false), 'c');
  EXPECT_EQ(fetch.calls, 2);
}

// Bytes above 127 come out as 128 to 255, never as sentinels.
TEST(ByteBufferTest, EveryByteValueComesThrough) {
  ByteBuffer buffer;
  std::string all;
  std::vector<int> expected;
  for (int value = 0; value < 256; ++value) {
    all += static_cast<char>(value);
    expected.push_back(value);
  }
  ScriptedFetch fetch(buffer, {all});
  EXPECT_EQ(fetch.Reads(true, 256), expected);
}

// A full buffer, read in part and filled again, runs round its end.
TEST(ByteBufferTest, FillsToCapacityAndWrapsRound) {
  ByteBuffer buffer;
  std::string first(ByteBuffer::kCapacity, 'x');
  first.back() = 'y';
  ScriptedFetch fetch(buffer, {first});
  EXPECT_EQ(fetch.Read(false), 'x');
  EXPECT_EQ(buffer.Room(), 1u);
  for (size_t i = 1; i < ByteBuffer::kCapacity - 1; ++i) ASSERT_EQ(fetch.Read(false), 'x') << i;
  std::string second(ByteBuffer::kCapacity - 1, 'z');
  AppendText(buffer, second);
  EXPECT_EQ(buffer.Room(), 0u);
  EXPECT_EQ(fetch.Read(false), 'y');
  for (size_t i = 0; i < second.size(); ++i) ASSERT_EQ(fetch.Read(false), 'z') << i;
  EXPECT_TRUE(buffer.Empty());
  EXPECT_EQ(fetch.calls, 1);
}

// What a fetch gives instead of bytes is passed on; only the end stays, and
// nothing is fetched after it.
TEST(ByteBufferTest, OnlyTheEndStays) {
  struct Case {
    int fetched;
    bool stays;
  };
  for (Case c : {Case{kTimedOut, false}, Case{kInterrupted, false}, Case{kEndOfKeys, true}}) {
    ByteBuffer buffer;
    ScriptedFetch fetch(buffer, {c.fetched, "a"});
    EXPECT_EQ(fetch.Read(true), c.fetched);
    EXPECT_EQ(buffer.Ended(), c.stays);
    EXPECT_EQ(fetch.Read(true), c.stays ? int{kEndOfKeys} : int{'a'});
    EXPECT_EQ(fetch.calls, c.stays ? 1 : 2) << c.fetched;
  }
}

// The bytes held when the end is marked are read first.
TEST(ByteBufferTest, TheEndComesAfterTheBytesHeld) {
  ByteBuffer buffer;
  ScriptedFetch fetch(buffer, {});
  AppendText(buffer, "ab");
  buffer.MarkEnded();
  EXPECT_EQ(fetch.Reads(false, 3), (std::vector<int>{'a', 'b', kEndOfKeys}));
  EXPECT_EQ(fetch.calls, 0);
}

// A pause after an Esc times out a timed read once, in its place; a read
// that waits for ever goes on past it, fetching when it must.
TEST(ByteBufferTest, APauseTimesOutOnlyATimedRead) {
  struct Case {
    bool timed;
    std::vector<int> reads;
    int fetches;
  };
  for (const Case& c : {Case{true, {kEsc, kTimedOut, 'b'}, 1}, Case{false, {kEsc, 'b', 'c'}, 2}}) {
    ByteBuffer buffer;
    ScriptedFetch fetch(buffer, {"b", "c"});
    AppendText(buffer, "\x1b");
    EXPECT_TRUE(buffer.EndsWith(kEsc));
    buffer.AppendPause();
    EXPECT_FALSE(buffer.EndsWith(kEsc));
    EXPECT_EQ(fetch.Reads(c.timed, c.reads.size()), c.reads) << c.timed;
    EXPECT_EQ(fetch.calls, c.fetches) << c.timed;
  }
}

// Dropping the input drops the bytes and pauses held; the end stays.
TEST(ByteBufferTest, ClearKeepsTheEnd) {
  for (bool ended : {false, true}) {
    ByteBuffer buffer;
    ScriptedFetch fetch(buffer, {"c"});
    AppendText(buffer, "ab");
    buffer.AppendPause();
    if (ended) buffer.MarkEnded();
    buffer.Clear();
    EXPECT_TRUE(buffer.Empty());
    EXPECT_EQ(buffer.Room(), ByteBuffer::kCapacity);
    EXPECT_FALSE(buffer.EndsWith('b'));
    EXPECT_EQ(fetch.Read(false), ended ? int{kEndOfKeys} : int{'c'}) << ended;
  }
}

}  // namespace
}  // namespace baseconvert
