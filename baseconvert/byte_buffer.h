// The input bytes that a console device has taken from its input and not
// handed on yet, oldest first, and the end of the input once it has been
// met. Each device holds one and brings only its fetch: the wait for input
// and the taking of what has arrived.
#pragma once

#include <cstddef>
#include <span>

#include "baseconvert/keys.h"

namespace baseconvert {

class ByteBuffer {
 public:
  // A fixed amount, the size of a terminal's own input queue: the rest of
  // the input waits there, or in the pipe.
  static constexpr size_t kCapacity = 4096;

  // The next byte (0 to 255), as ConsoleDevice::ReadByte gives it. When
  // nothing is held, `fetch()` waits for input and appends what has arrived:
  // it gives the number of bytes appended, or kTimedOut, kInterrupted or
  // kEndOfKeys, which the read passes on; kEndOfKeys also marks the end. A
  // pause held in the buffer is kTimedOut to a `timed` read and nothing to a
  // read that waits for ever.
  template <typename Fetch>
  int Read(bool timed, Fetch fetch) {
    for (;;) {
      if (count_ > 0) {
        int value = Take();
        if (value != kPause) return value;
        if (timed) return kTimedOut;
        continue;
      }
      if (ended_) return kEndOfKeys;
      int fetched = fetch();
      if (fetched > 0) continue;
      if (fetched == kEndOfKeys) ended_ = true;
      return fetched;
    }
  }

  // How many more bytes and pauses there is room for.
  size_t Room() const { return kCapacity - count_; }
  bool Empty() const { return count_ == 0; }
  // Appends bytes that have arrived; at most Room() of them.
  void Append(std::span<const unsigned char> bytes);
  // Marks a pause in the input: an Esc followed by nothing within the Esc
  // timeout keeps that pause until it is read.
  void AppendPause();
  // Whether the last byte held is `value`; false when nothing is held.
  bool EndsWith(int value) const;
  // After the bytes held, the reads give kEndOfKeys and fetch nothing more.
  void MarkEnded() { ended_ = true; }
  bool Ended() const { return ended_; }
  // Drops the bytes and pauses held; the end of the input, once met, stays.
  void Clear();

 private:
  static constexpr int kPause = kTimedOut;

  void Put(int value);
  int Take();

  int values_[kCapacity];
  size_t start_ = 0;
  size_t count_ = 0;
  bool ended_ = false;
};

}  // namespace baseconvert
