// Keys out of raw input bytes. A terminal sends a cursor or function key as an
// escape sequence and Backspace as DEL; a pipe or file is one byte a key, with
// its line ends (CR, LF or CR LF) turned into one Enter each.
#pragma once

#include "baseconvert/console_device.h"

namespace baseconvert {

// How long the rest of an escape sequence may take to follow its Esc; after
// that the Esc counts as a key of its own.
inline constexpr int kEscapeTimeoutMs = 50;

class TerminalKeys {
 public:
  explicit TerminalKeys(ByteSource& bytes) : bytes_(bytes) {}
  // The next key, kEndOfKeys or kInterrupted; kTimedOut when no key began
  // within `timeout_ms` (negative: wait for ever).
  int Next(int timeout_ms);

 private:
  int ReadByte(int timeout_ms);
  int AfterEscape();
  int SkipControlSequence();

  ByteSource& bytes_;
  int put_back_ = kTimedOut;  // kTimedOut: nothing put back
};

class StreamKeys {
 public:
  explicit StreamKeys(ByteSource& bytes) : bytes_(bytes) {}
  // As TerminalKeys::Next.
  int Next(int timeout_ms);

 private:
  ByteSource& bytes_;
  bool after_cr_ = false;
};

}  // namespace baseconvert
