/*
 * A ring of fixed size: the write position follows from start_ and count_, modulo kCapacity.
 */
#include "baseconvert/byte_buffer.h"

namespace baseconvert {

void ByteBuffer::Append(std::span<const unsigned char> bytes) {
  for (unsigned char byte : bytes) Put(byte);
}

void ByteBuffer::AppendPause() { Put(kPause); }

bool ByteBuffer::EndsWith(int value) const {
  return count_ > 0 && values_[(start_ + count_ - 1) % kCapacity] == value;
}

void ByteBuffer::Clear() { start_ = count_ = 0; }

// Needs room for one more; in a full ring the oldest value would be overwritten.
void ByteBuffer::Put(int value) {
  values_[(start_ + count_) % kCapacity] = value;
  ++count_;
}

// Needs a value held.
int ByteBuffer::Take() {
  int value = values_[start_];
  start_ = (start_ + 1) % kCapacity;
  --count_;
  return value;
}

}  // namespace baseconvert
