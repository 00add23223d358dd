// Keys out of raw input bytes. A terminal sends a cursor or function key as an
// escape sequence and Backspace as DEL; a pipe or file is one byte a key, with
// its line ends (CR, LF or CR LF) turned into one Enter each.
#pragma once

namespace baseconvert {

// What a ByteSource gives when nothing arrived within the time asked for.
inline constexpr int kTimedOut = -3;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next byte (0 to 255), kEndOfKeys or kInterrupted; with a timeout of
  // 0 or more milliseconds also kTimedOut. A negative timeout waits for ever.
  virtual int NextByte(int timeout_ms) = 0;
};

// How long the rest of an escape sequence may take to follow its Esc; after
// that the Esc counts as a key of its own.
inline constexpr int kEscapeTimeoutMs = 50;

class TerminalKeys {
 public:
  explicit TerminalKeys(ByteSource& bytes) : bytes_(bytes) {}
  int Next();

 private:
  int NextByte(int timeout_ms);
  int AfterEscape();
  int SkipControlSequence();

  ByteSource& bytes_;
  int put_back_ = kTimedOut;  // kTimedOut: nothing put back
};

class StreamKeys {
 public:
  explicit StreamKeys(ByteSource& bytes) : bytes_(bytes) {}
  int Next();

 private:
  ByteSource& bytes_;
  bool after_cr_ = false;
};

}  // namespace baseconvert
