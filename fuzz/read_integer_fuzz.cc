// ReadInteger on a file of arbitrary bytes, against a direct model of the
// token rules: blanks and control bytes skipped, at most 32 token bytes, byte
// 26 never passed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/integer_token.h"
#include "console/text_channel.h"
#include "tests/support/memory_file_posix.h"

namespace {

struct Token {
  int32_t value;
  bool valid;
};

// The next token of `data` from `position`, or false at the end.
bool ModelNext(const std::string& data, size_t& position, Token* token) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
  while (position < data.size() && byte(position) <= 32 && byte(position) != 26) ++position;
  if (position == data.size() || byte(position) == 26) return false;
  size_t start = position;
  while (position < data.size() && position - start < 32 && byte(position) > 32) ++position;
  std::string text = data.substr(start, position - start);
  token->valid = console::ParseIntegerToken(text, &token->value);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string data(reinterpret_cast<const char*>(bytes), size);
  test_support::MemoryFile file(data);
  console::TextChannel channel;
  console::PendingIOError = 0;
  console::OpenForReading(channel, file.Path());
  if (console::PendingIOError != 0) abort();
  size_t position = 0;
  Token expected{};
  for (;;) {
    bool more = ModelNext(data, position, &expected);
    int32_t value = console::ReadInteger(channel);
    int32_t error = console::PendingIOError;
    console::PendingIOError = 0;
    if (!more) {
      if (value != 0 || error != 0 || !console::AtEnd(channel)) abort();
      break;
    }
    if (expected.valid ? (value != expected.value || error != 0) : error != 106) abort();
  }
  console::CloseChannel(channel);
  return 0;
}
