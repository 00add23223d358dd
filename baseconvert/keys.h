// Keys as the DOS console reads them: a character code 0 to 255, or one of
// the sentinels below. The codes named here are the keys that line input and
// key reading treat apart.
#pragma once

namespace baseconvert {

// What reading input gives besides a character code 0 to 255.
enum KeySentinel : int {
  kEndOfKeys = -1,     // the input has ended; it stays ended
  kInterrupted = -2,   // the wait for input was cut short by a signal
  kTimedOut = -3,      // nothing arrived within the time asked for
  kLineUsedUp = -4,    // the line buffer holds no more characters
  kNoCharacter = 256,  // a cursor or function key: ignored
};

inline constexpr int kCtrlA = 1;
inline constexpr int kCtrlD = 4;
inline constexpr int kCtrlF = 6;
inline constexpr int kBackspace = 8;
inline constexpr int kLineFeed = 10;
inline constexpr int kEnter = 13;
inline constexpr int kCtrlS = 19;
inline constexpr int kEsc = 27;
inline constexpr int kDel = 127;

inline bool IsByte(int value) { return value >= 0 && value <= 255; }

}  // namespace baseconvert
