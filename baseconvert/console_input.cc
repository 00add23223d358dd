// Console input: lines taken from the keyboard one at a time, and the reads
// that the program makes from them.
#include <optional>
#include <string>

#include "baseconvert/console_state.h"
#include "baseconvert/dos_console.h"
#include "baseconvert/integer_token.h"
#include "baseconvert/line_input.h"

namespace baseconvert {
namespace {

constexpr int kMaxTokenLength = 32;

LineBuffer line;
// The keys have run out; no line will come any more.
bool keys_ended = false;

// Types one line into the buffer. A line cut off by the end of the keys counts
// as ended with Enter; false when the keys ended before anything was typed.
bool TakeLine() {
  if (keys_ended) return false;
  StartLine(line);
  std::string echo;
  for (;;) {
    int key = Device().ReadKey();
    CheckBreak();
    if (key == kInterrupted) continue;
    if (key == kEndOfKeys) {
      keys_ended = true;
      if (line.length == 0) return false;
      key = '\r';
    }
    echo.clear();
    bool done = ApplyKey(line, key, echo);
    if (!echo.empty()) ShowOnScreen(echo);
    if (done) return true;
  }
}

// The next character of console input, taking a new line when the buffer is
// used up; -1 when the keys have ended.
int Peek() {
  if (UsedUp(line) && !TakeLine()) return -1;
  return line.bytes[line.read_position];
}

// The next character of the current line only; -1 at the buffer's end.
int PeekInLine() { return UsedUp(line) ? -1 : line.bytes[line.read_position]; }

}  // namespace

void ResetInput() {
  line = LineBuffer{};
  keys_ended = false;
}

int32_t ReadInteger() {
  if (PendingIOError != 0) return 0;
  int c = Peek();
  while (c >= 0 && c <= 32) {
    ++line.read_position;
    c = Peek();
  }
  if (c < 0) return 0;
  std::string token;
  while (token.size() < kMaxTokenLength && (c = PeekInLine()) > 32) {
    token += static_cast<char>(c);
    ++line.read_position;
  }
  std::optional<int32_t> value = ConvertIntegerToken(token);
  if (value) return *value;
  // A screen that refused the echo of the typed line came first.
  if (PendingIOError == 0) PendingIOError = kErrorInvalidNumber;
  return 0;
}

std::string ReadLineText(int max) {
  std::string text;
  if (PendingIOError != 0 || Peek() < 0) return text;
  int c;
  while (static_cast<int>(text.size()) < max && (c = PeekInLine()) >= 0 && c != '\r') {
    text += static_cast<char>(c);
    ++line.read_position;
  }
  return text;
}

void SkipLine() {
  if (PendingIOError != 0 || Peek() < 0) return;
  int c;
  while ((c = PeekInLine()) >= 0) {
    ++line.read_position;
    if (c == '\r') break;
  }
  if (PeekInLine() == '\n') ++line.read_position;
}

}  // namespace baseconvert
