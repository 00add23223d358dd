// The machine beneath the DOS console: a keyboard, a text screen, standard
// output, a clock and the end of the process. On Linux it is the terminal, or
// standard input and output when there is none (terminal_posix.cc); tests and
// the fuzzer put one in memory in its place (memory_console.h).
#pragma once

#include <string_view>

namespace baseconvert {

// What ReadKey gives besides a character code 0 to 255.
inline constexpr int kNoCharacter = 256;  // a cursor or function key: ignored
inline constexpr int kEndOfKeys = -1;     // the input has ended; it stays ended
inline constexpr int kInterrupted = -2;   // the wait for a key was cut short

// Character codes of the keys that line input and key reading treat apart.
inline constexpr int kCtrlA = 1;
inline constexpr int kCtrlD = 4;
inline constexpr int kCtrlF = 6;
inline constexpr int kBackspace = 8;
inline constexpr int kLineFeed = 10;
inline constexpr int kEnter = 13;
inline constexpr int kCtrlS = 19;
inline constexpr int kEsc = 27;
inline constexpr int kDel = 127;

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // Takes over the keyboard and the screen.
  virtual void Start() = 0;
  // Waits for the next key.
  virtual int ReadKey() = 0;
  // Whether the break key was pressed since the last call; the flag clears.
  virtual bool TakeBreak() = 0;
  // Drops the keys typed ahead and not read yet.
  virtual void DiscardKeys() = 0;
  // False when the text could not be shown: a screen that is standard
  // output may refuse it (a full device, a closed descriptor, a pipe without
  // a reader).
  virtual bool PutOnScreen(std::string_view text) = 0;
  virtual void WriteStandardOutput(char c) = 0;
  virtual void Sleep(unsigned milliseconds) = 0;
  // Gives the keyboard and the screen back as they were found.
  virtual void Restore() = 0;
  [[noreturn]] virtual void Exit(int code) = 0;
};

}  // namespace baseconvert
