// A console device in memory, for tests and the fuzzer; a test-only library,
// never part of the program. The input bytes come from a string, each at a
// time of its own on a clock that only the device moves; the screen and
// standard output are strings; a wait moves the clock at once; the end of the
// program is thrown as a ProgramEnd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "baseconvert/console_device.h"

namespace baseconvert {

struct ProgramEnd {
  int exit_code;
};

// How the bytes are read: as from a pipe (one byte a key, line ends as
// Enter; the end of the string is the end of input) or as from a terminal
// (escape sequences, DEL as Backspace; the string running out counts as a
// pause, then as the end).
enum class KeyStyle { kStream, kTerminal };

class MemoryConsole : public ConsoleDevice {
 public:
  // The bytes of `keys` have all arrived at time 0.
  explicit MemoryConsole(std::string keys, KeyStyle style = KeyStyle::kStream);

  // Bytes that arrive `at` the given time, after those given before.
  void TypeAt(uint64_t at, std::string_view keys);

  int ReadByte(int timeout_ms) override;
  void Start() override;
  bool KeysFromTerminal() const override { return style_ == KeyStyle::kTerminal; }
  bool TakeBreak() override;
  void DiscardInput() override;
  bool PutOnScreen(std::string_view text) override;
  void WriteStandardOutput(char c) override;
  bool WriteHostText(std::string_view text) override;
  uint64_t Now() override { return now_; }
  void Sleep(unsigned milliseconds) override { Advance(milliseconds); }
  void Restore() override;
  [[noreturn]] void Exit(int code) override;

  // How many input bytes have been taken.
  size_t bytes_taken() const { return next_; }

  // Ctrl-Break is pressed when this many bytes have been taken; -1 for never.
  int break_after_bytes = -1;
  // Ctrl-Break pressed now, between keys.
  void PressBreak() { break_pressed_ = true; }

  // The screen refuses text once it holds this many bytes; -1 for never.
  int screen_limit = -1;

  // WriteHostText is refused when set.
  bool host_text_refused = false;

  std::string screen;
  std::string standard_output;
  // Each time the clock moved on, with how much of the screen had been
  // written when it began; moves with nothing shown in between count as one.
  struct Wait {
    uint64_t milliseconds;
    size_t screen_length;
  };
  std::vector<Wait> waits;
  bool started = false;
  bool restored = false;

 private:
  void Advance(uint64_t milliseconds);

  std::string keys_;
  std::vector<uint64_t> arrivals_;
  size_t next_ = 0;
  uint64_t now_ = 0;
  bool break_pressed_ = false;
  KeyStyle style_;
};

}  // namespace baseconvert
