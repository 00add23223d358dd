/*
 * Plays scripted keys against a simulated clock and records what is written. Each key byte has its
 * arrival time at the same index in a second list, and ReadByte moves the clock to that time or to
 * the end of the timeout, whichever comes first. Reads and sleeps both pass through Advance, which
 * logs the waits.
 */
#include "baseconvert/memory_console.h"

#include <utility>

namespace baseconvert {

MemoryConsole::MemoryConsole(std::string keys, KeyStyle style)
    : keys_(std::move(keys)), arrivals_(keys_.size(), 0), style_(style) {}

void MemoryConsole::TypeAt(uint64_t at, std::string_view keys) {
  keys_ += keys;
  // Only the new bytes get `at`. ReadByte looks at the next byte alone, so calls go in order of
  // time.
  arrivals_.resize(keys_.size(), at);
}

void MemoryConsole::Start() { started = true; }

void MemoryConsole::Advance(uint64_t milliseconds) {
  if (milliseconds == 0) return;
  now_ += milliseconds;
  // With no new screen text since the last wait, waits of 100 and 50 become one of 150.
  if (!waits.empty() && waits.back().screen_length == screen.size()) {
    waits.back().milliseconds += milliseconds;
  } else {
    waits.push_back({milliseconds, screen.size()});
  }
}

int MemoryConsole::ReadByte(int timeout_ms) {
  if (next_ == keys_.size()) {
    // A terminal that has gone quiet first times out a pending read.
    if (style_ == KeyStyle::kStream || timeout_ms < 0) return kEndOfKeys;
    Advance(static_cast<uint64_t>(timeout_ms));
    return kTimedOut;
  }
  uint64_t at = arrivals_[next_];
  if (at > now_) {
    // A byte due exactly at the timeout still arrives: at time 0 with 200 allowed, one due at 200
    // is returned, one due at 201 times out.
    if (timeout_ms >= 0 && at > now_ + static_cast<uint64_t>(timeout_ms)) {
      Advance(static_cast<uint64_t>(timeout_ms));
      return kTimedOut;
    }
    Advance(at - now_);
  }
  int byte = static_cast<unsigned char>(keys_[next_++]);
  if (static_cast<int>(next_) == break_after_bytes) break_pressed_ = true;
  return byte;
}

bool MemoryConsole::TakeBreak() {
  bool pressed = break_pressed_;
  break_pressed_ = false;
  return pressed;
}

void MemoryConsole::DiscardInput() { next_ = keys_.size(); }

bool MemoryConsole::PutOnScreen(std::string_view text) {
  // Text that would pass the limit is refused whole; none of it is kept.
  if (screen_limit >= 0 && screen.size() + text.size() > static_cast<size_t>(screen_limit)) {
    return false;
  }
  screen += text;
  return true;
}

void MemoryConsole::WriteStandardOutput(char c) { standard_output += c; }

bool MemoryConsole::WriteHostText(std::string_view text) {
  if (host_text_refused) return false;
  standard_output += text;
  return true;
}

void MemoryConsole::Restore() { restored = true; }

void MemoryConsole::Exit(int code) { throw ProgramEnd{code}; }

}  // namespace baseconvert
