// ScanSource over arbitrary bytes against a small independent model of the
// three states: the mirror and both counters must agree.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commentmeter/scan_source.h"
#include "console/text_channel.h"
#include "tests/memory_file.h"

namespace {

struct Model {
  std::string mirror;
  int32_t comment = 0;
  int32_t other = 0;
};

enum class State { kCode, kString, kComment };

// Each byte: what the mirror receives (or nothing), which count rises, and
// the next state.
void Step(Model& model, State& state, char c) {
  bool layout = c == '\n' || c == '\r' || c == ' ';
  if (layout) {
    model.mirror += c;
    return;
  }
  switch (state) {
    case State::kCode:
      if (c == '\'') {
        ++model.other;
        state = State::kString;
      } else if (c == '{' || c == '}') {
        model.mirror += c;
        ++model.comment;
        if (c == '{') state = State::kComment;
      } else {
        model.mirror += ' ';
        ++model.other;
      }
      return;
    case State::kString:
      if (c == '\'') {
        ++model.other;
        state = State::kCode;
      } else if (c == '{') {
        ++model.other;
      } else if (c != '}') {
        model.mirror += ' ';
        ++model.other;
      }
      return;
    case State::kComment:
      ++model.comment;
      if (c != '\'') model.mirror += c;
      if (c == '}') state = State::kCode;
      return;
  }
}

Model Expected(const std::string& source) {
  Model model;
  State state = State::kCode;
  size_t end = source.find('\x1a');
  std::string data = source.substr(0, end);
  // An empty source is read as one byte 26, which is of class other.
  if (data.empty()) data = "\x1a";
  for (char c : data) Step(model, state, c);
  return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string source(reinterpret_cast<const char*>(bytes), size);
  MemoryFile source_file(source);
  MemoryFile mirror_file("");
  console::TextChannel source_channel;
  console::TextChannel mirror_channel;
  console::PendingIOError = 0;
  console::CreateForWriting(mirror_channel, mirror_file.Path());
  console::OpenForReading(source_channel, source_file.Path());
  commentmeter::CommentCount = 0;
  commentmeter::OtherCount = 0;
  commentmeter::ScanSource(source_channel, mirror_channel);
  console::CloseChannel(source_channel);
  console::CloseChannel(mirror_channel);
  if (console::PendingIOError != 0) abort();
  Model model = Expected(source);
  if (mirror_file.Contents() != model.mirror) abort();
  if (commentmeter::CommentCount != model.comment || commentmeter::OtherCount != model.other) abort();
  return 0;
}
