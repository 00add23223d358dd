#include "baseconvert/key_decoder.h"

namespace baseconvert {

int TerminalKeys::ReadByte(int timeout_ms) {
  if (put_back_ != kTimedOut) {
    int value = put_back_;
    put_back_ = kTimedOut;
    return value;
  }
  return bytes_.ReadByte(timeout_ms);
}

int TerminalKeys::Next(int timeout_ms) {
  int value = ReadByte(timeout_ms);
  if (value == kEsc) return AfterEscape();
  if (value == kDel) return kBackspace;
  return value;
}

int TerminalKeys::AfterEscape() {
  int value = ReadByte(kEscapeTimeoutMs);
  if (value == kTimedOut) return kEsc;
  if (!IsByte(value) || value == kEsc) {
    // Esc on its own, followed by the end, a break or another Esc.
    put_back_ = value;
    return kEsc;
  }
  if (value == '[') return SkipControlSequence();
  if (value == 'O') {
    // SS3: one more byte names the key (F1 to F4, keypad keys).
    int final_byte = ReadByte(kEscapeTimeoutMs);
    if (!IsByte(final_byte)) put_back_ = final_byte;
    return kNoCharacter;
  }
  // Alt with a key: like Alt on a PC keyboard, a key without a character.
  return kNoCharacter;
}

// CSI: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, then one final
// byte 0x40-0x7E. The Linux console's F1 to F5 put one more "[" in front.
int TerminalKeys::SkipControlSequence() {
  bool first = true;
  for (;;) {
    int value = ReadByte(kEscapeTimeoutMs);
    if (value == kTimedOut) return kNoCharacter;
    if (!IsByte(value) || value < 0x20 || value > 0x7E) {
      put_back_ = value;
      return kNoCharacter;
    }
    if (first && value == '[') {
      int final_byte = ReadByte(kEscapeTimeoutMs);
      if (!IsByte(final_byte)) put_back_ = final_byte;
      return kNoCharacter;
    }
    first = false;
    if (value >= 0x40) return kNoCharacter;
  }
}

int StreamKeys::Next(int timeout_ms) {
  for (;;) {
    int value = bytes_.ReadByte(timeout_ms);
    if (!IsByte(value)) return value;
    if (value == kLineFeed && after_cr_) {
      after_cr_ = false;
      continue;
    }
    after_cr_ = value == kEnter;
    return value == kLineFeed ? kEnter : value;
  }
}

}  // namespace baseconvert
