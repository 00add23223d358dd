#include "baseconvert/console_input.h"

#include <string>

#include "baseconvert/console_internal.h"
#include "baseconvert/dos_console.h"
#include "baseconvert/integer_token.h"
#include "baseconvert/keyboard.h"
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
    int key = ReadKey();
    CheckBreak();
    if (key == kInterrupted) continue;
    if (key == kEndOfKeys) {
      keys_ended = true;
      if (line.length == 0) return false;
      key = '\r';
    }
    echo.clear();
    bool done = ApplyKey(line, key, echo);
    if (!echo.empty()) PutOnScreenOrNoteError(echo);
    if (done) return true;
  }
}

// The next character of console input, taking a new line when the buffer is
// used up; kEndOfKeys when the keys have ended.
int Peek() {
  if (UsedUp(line) && !TakeLine()) return kEndOfKeys;
  return line.bytes[line.read_position];
}

// The next character of the current line only; kLineUsedUp at the buffer's
// end.
int PeekInLine() {
  if (UsedUp(line)) return kLineUsedUp;
  return line.bytes[line.read_position];
}

}  // namespace

void ResetInput() {
  line = LineBuffer{};
  keys_ended = false;
}

int32_t ReadInteger() {
  if (PendingIOError != 0) return 0;
  int c = Peek();
  while (c != kEndOfKeys && c <= 32) {
    ++line.read_position;
    c = Peek();
  }
  if (c == kEndOfKeys) return 0;
  std::string token;
  while (token.size() < kMaxTokenLength && (c = PeekInLine()) > 32) {
    token += static_cast<char>(c);
    ++line.read_position;
  }
  int32_t value = 0;
  if (ParseIntegerToken(token, &value)) return value;
  // A screen that refused the echo of the typed line came first.
  if (PendingIOError == 0) PendingIOError = kErrorInvalidNumber;
  return 0;
}

std::string ReadLineText(int max) {
  std::string text;
  if (PendingIOError != 0 || Peek() == kEndOfKeys) return text;
  int c;
  while (static_cast<int>(text.size()) < max && (c = PeekInLine()) != kLineUsedUp && c != '\r') {
    text += static_cast<char>(c);
    ++line.read_position;
  }
  return text;
}

void SkipLine() {
  if (PendingIOError != 0 || Peek() == kEndOfKeys) return;
  int c;
  while ((c = PeekInLine()) != kLineUsedUp) {
    ++line.read_position;
    if (c == '\r') break;
  }
  if (PeekInLine() == '\n') ++line.read_position;
}

}  // namespace baseconvert
