/*
 * Feeds scripted bytes to the two key decoders and compares the keys that come out. Script turns
 * text into byte values, ScriptedBytes plays them back with pauses, and KeysOf collects keys from
 * either decoder until the end. The last test calls Next itself, because a pause before a key
 * shows up only when the caller gives a timeout.
 */
#include "baseconvert/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>


namespace baseconvert {
namespace {

// Input bytes with pauses in between: a pause is seen only by a read with a
// timeout; a read that waits for ever passes over it.
constexpr int kPause = kTimedOut;

class ScriptedBytes : public ByteSource {
 public:
  explicit ScriptedBytes(std::vector<int> script) : script_(std::move(script)) {}
  int ReadByte(int timeout_ms) override {
    while (next_ < script_.size()) {
      int value = script_[next_++];
      // A pause is used up either way: a read with a timeout returns it as kTimedOut, while one
      // that waits for ever goes on to the next value.
      if (value != kPause || timeout_ms >= 0) return value;
    }
    return kEndOfKeys;
  }

 private:
  std::vector<int> script_;
  size_t next_ = 0;
};

std::vector<int> Script(std::string_view bytes) {
  std::vector<int> script;
  // Where char is signed, a byte above 127 would otherwise turn negative and fall outside the byte
  // values.
  for (char c : bytes) script.push_back(static_cast<unsigned char>(c));
  return script;
}

template <typename Keys>
std::vector<int> KeysOf(std::vector<int> script) {
  ScriptedBytes bytes(std::move(script));
  Keys keys(bytes);
  std::vector<int> result;
  // The timeout of -1 covers the first byte of a key; inside an escape sequence TerminalKeys uses
  // its own 50 ms, so pauses there still count.
  for (int key = keys.Next(-1); key != kEndOfKeys; key = keys.Next(-1)) result.push_back(key);
  return result;
}

struct KeyCase {
  const char* name;
  std::vector<int> script;
  std::vector<int> keys;
};

TEST(TerminalKeysTest, SequencesAndEsc) {
  // A key after a sequence shows that the decoder stopped in time. With two Escs the second is put
  // back and starts the next key; the pause then makes it a lone Esc too.
  const KeyCase cases[] = {
      {"plain bytes", Script("a1\r\n"), {'a', '1', 13, 10}},
      {"DEL is Backspace", Script("\x7f"), {8}},
      {"cursor key", Script("\x1b[Az"), {kNoCharacter, 'z'}},
      {"key with modifiers", Script("\x1b[1;5Cz"), {kNoCharacter, 'z'}},
      {"F5", Script("\x1b[15~"), {kNoCharacter}},
      {"F1 as SS3", Script("\x1bOP"), {kNoCharacter}},
      {"F1 on the Linux console", Script("\x1b[[Az"), {kNoCharacter, 'z'}},
      {"Alt with a letter", Script("\x1bx"), {kNoCharacter}},
      {"lone Esc before a key", {27, kPause, 'x'}, {27, 'x'}},
      {"lone Esc at the end", Script("\x1b"), {27}},
      {"two lone Escs", {27, 27, kPause}, {27, 27}},
      {"sequence cut by a pause", {27, '[', kPause, 'A'}, {kNoCharacter, 'A'}},
      {"sequence broken by a control", Script("\x1b[1\r"), {kNoCharacter, 13}},
      {"Esc, then a break", {27, kInterrupted}, {27, kInterrupted}},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(KeysOf<TerminalKeys>(c.script), c.keys) << c.name;
  }
}

TEST(StreamKeysTest, EachLineEndIsOneEnter) {
  // A LF is dropped only after a CR. The interrupt row shows that a break leaves this memory
  // alone: 13, break, 10, 'x' still loses the 10.
  const KeyCase cases[] = {
      {"CR LF, LF and CR", Script("a\r\nb\nc\rd"), {'a', 13, 'b', 13, 'c', 13, 'd'}},
      {"LF CR is two", Script("\n\r"), {13, 13}},
      {"CR CR LF is two", Script("\r\r\n"), {13, 13}},
      {"escape bytes are keys", Script("\x1b[A\x7f"), {27, '[', 'A', 127}},
      {"a break between CR and LF", {13, kInterrupted, 10, 'x'}, {13, kInterrupted, 'x'}},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(KeysOf<StreamKeys>(c.script), c.keys) << c.name;
  }
}

// In a wait that takes keys, the first byte of a key may not come in time.
TEST(KeyDecoderTest, NoKeyWithinTheTimeout) {
  // The first pause ends a call without a key, the second settles the 27 as a lone Esc, and the
  // third ends the last call.
  ScriptedBytes terminal_bytes({kPause, 'a', 27, kPause, kPause});
  TerminalKeys terminal(terminal_bytes);
  EXPECT_EQ(terminal.Next(100), kTimedOut);
  EXPECT_EQ(terminal.Next(100), 'a');
  EXPECT_EQ(terminal.Next(100), 27);
  EXPECT_EQ(terminal.Next(100), kTimedOut);
  ScriptedBytes stream_bytes({kPause, 'b'});
  StreamKeys stream(stream_bytes);
  EXPECT_EQ(stream.Next(100), kTimedOut);
  EXPECT_EQ(stream.Next(100), 'b');
}

}  // namespace
}  // namespace baseconvert
