#include "baseconvert/memory_console.h"

#include <utility>

namespace baseconvert {

MemoryConsole::MemoryConsole(std::string keys, KeyStyle style)
    : keys_(std::move(keys)), style_(style) {}

void MemoryConsole::Start() { started = true; }

int MemoryConsole::NextByte(int timeout_ms) {
  if (next_ < keys_.size()) return static_cast<unsigned char>(keys_[next_++]);
  // A terminal that has gone quiet first times out a pending escape sequence.
  return timeout_ms >= 0 ? kTimedOut : kEndOfKeys;
}

int MemoryConsole::ReadKey() {
  int key = style_ == KeyStyle::kTerminal ? terminal_keys_.Next() : stream_keys_.Next();
  if (++keys_read_ == break_after_keys) break_pressed_ = true;
  return key;
}

bool MemoryConsole::TakeBreak() {
  bool pressed = break_pressed_;
  break_pressed_ = false;
  return pressed;
}

void MemoryConsole::DiscardKeys() { next_ = keys_.size(); }

bool MemoryConsole::PutOnScreen(std::string_view text) {
  if (screen_limit >= 0 && screen.size() + text.size() > static_cast<size_t>(screen_limit)) {
    return false;
  }
  screen += text;
  return true;
}

void MemoryConsole::WriteStandardOutput(char c) { standard_output += c; }

void MemoryConsole::Sleep(unsigned milliseconds) { waits.push_back({milliseconds, screen.size()}); }

void MemoryConsole::Restore() { restored = true; }

void MemoryConsole::Exit(int code) { throw ProgramEnd{code}; }

}  // namespace baseconvert
