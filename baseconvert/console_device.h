// The machine beneath the DOS console, in primitives: input bytes with their
// timing, screen text out, standard output, a clock and a wait, the break
// key, and the end of the process. Keys are decoded above it (keyboard.h).
// On Linux it is the terminal, or standard input and output when there is
// none (terminal_posix.cc), on Windows the console in the same way
// (terminal_win32.cc); tests and the fuzzer put one in memory in its place
// (memory_console.h, a test-only library).
#pragma once

#include <cstdint>
#include <string_view>

#include "baseconvert/keys.h"

namespace baseconvert {

// Input bytes, one at a time.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next byte (0 to 255), kEndOfKeys or kInterrupted; with a timeout of
  // 0 or more milliseconds also kTimedOut. A negative timeout waits for ever.
  // A console that sends key events gives a key's character as its byte,
  // and kNoCharacter for a key without one.
  virtual int ReadByte(int timeout_ms) = 0;
};

class ConsoleDevice : public ByteSource {
 public:
  // Takes over the keyboard and the screen.
  virtual void Start() = 0;
  // Whether the bytes come from a terminal, which sends a cursor or function
  // key as an escape sequence and Backspace as DEL; otherwise a pipe or file.
  virtual bool KeysFromTerminal() const = 0;
  // Whether the break key was pressed since the last call; the flag clears.
  virtual bool TakeBreak() = 0;
  // Drops the input bytes that have arrived and are not read yet.
  virtual void DiscardInput() = 0;
  // False when the text could not be shown: a screen that is standard
  // output may refuse it (a full device, a closed descriptor, a pipe without
  // a reader).
  virtual bool PutOnScreen(std::string_view text) = 0;
  virtual void WriteStandardOutput(char c) = 0;
  // Text for the system's own tools, each line ending in '\n', to standard
  // output with the system's own line ends (CR LF on Windows); needs no
  // Start. False when standard output refused it.
  virtual bool WriteHostText(std::string_view text) = 0;
  // Milliseconds on a clock that only moves forward.
  virtual uint64_t Now() = 0;
  // Waits without taking input.
  virtual void Sleep(unsigned milliseconds) = 0;
  // Gives the keyboard and the screen back as they were found.
  virtual void Restore() = 0;
  [[noreturn]] virtual void Exit(int code) = 0;
};

}  // namespace baseconvert
