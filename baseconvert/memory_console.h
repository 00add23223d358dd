// A console device in memory, for tests and the fuzzer: the keys come from a
// string, the screen and standard output are strings, waits pass at once, and
// the end of the program is thrown as a ProgramEnd.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "baseconvert/console_device.h"
#include "baseconvert/key_decoder.h"

namespace baseconvert {

struct ProgramEnd {
  int exit_code;
};

// How the key string is read: as from a pipe (one byte a key, line ends as
// Enter) or as from a terminal (escape sequences, DEL as Backspace; the string
// running out counts as a pause, then as the end).
enum class KeyStyle { kStream, kTerminal };

class MemoryConsole : public ConsoleDevice, private ByteSource {
 public:
  explicit MemoryConsole(std::string keys, KeyStyle style = KeyStyle::kStream);

  void Start() override;
  int ReadKey() override;
  bool TakeBreak() override;
  void DiscardKeys() override;
  bool PutOnScreen(std::string_view text) override;
  void WriteStandardOutput(char c) override;
  void Sleep(unsigned milliseconds) override;
  void Restore() override;
  [[noreturn]] void Exit(int code) override;

  // Ctrl-Break is pressed when this many keys have been read; -1 for never.
  int break_after_keys = -1;
  // Ctrl-Break pressed now, between keys.
  void PressBreak() { break_pressed_ = true; }

  // The screen refuses text once it holds this many bytes; -1 for never.
  int screen_limit = -1;

  std::string screen;
  std::string standard_output;
  // Each wait, with how much of the screen had been written when it began.
  struct Wait {
    unsigned milliseconds;
    size_t screen_length;
  };
  std::vector<Wait> waits;
  bool started = false;
  bool restored = false;

 private:
  int NextByte(int timeout_ms) override;

  std::string keys_;
  size_t next_ = 0;
  int keys_read_ = 0;
  bool break_pressed_ = false;
  KeyStyle style_;
  TerminalKeys terminal_keys_{*this};
  StreamKeys stream_keys_{*this};
};

}  // namespace baseconvert
