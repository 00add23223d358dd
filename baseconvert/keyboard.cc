/*
 * Decodes the device's bytes into keys and keeps those typed during a wait in a ring.
 * WaitTakingKeys fills the ring, and ReadKey empties it before it turns to the device.
 * StartKeyboard must run first, since it creates the one decoder that DecodeKey uses.
 */
#include "baseconvert/keyboard.h"

#include <optional>

#include "baseconvert/console_internal.h"
#include "baseconvert/key_decoder.h"

namespace baseconvert {
namespace {

std::optional<TerminalKeys> terminal_keys;
std::optional<StreamKeys> stream_keys;

// The keys taken from the device and not read yet, oldest first.
int buffer[kKeyBufferSize];
int buffer_start = 0;
int buffer_count = 0;

int DecodeKey(int timeout_ms) {
  return terminal_keys ? terminal_keys->Next(timeout_ms) : stream_keys->Next(timeout_ms);
}

void Append(int key) {
  // Wraps round: start 14 and count 3 give slot 17 % 16 = 1. The caller checks for a full ring, or
  // the oldest key would be overwritten.
  buffer[(buffer_start + buffer_count) % kKeyBufferSize] = key;
  ++buffer_count;
}

}  // namespace

void StartKeyboard() {
  terminal_keys.reset();
  stream_keys.reset();
  if (Device().KeysFromTerminal()) {
    terminal_keys.emplace(Device());
  } else {
    stream_keys.emplace(Device());
  }
  buffer_start = 0;
  buffer_count = 0;
}

int ReadKey() {
  if (buffer_count == 0) return DecodeKey(-1);
  int key = buffer[buffer_start];
  buffer_start = (buffer_start + 1) % kKeyBufferSize;
  --buffer_count;
  return key;
}

void WaitTakingKeys(unsigned milliseconds) {
  uint64_t deadline = Device().Now() + milliseconds;
  for (;;) {
    uint64_t now = Device().Now();
    if (now >= deadline) return;
    auto left = static_cast<unsigned>(deadline - now);
    if (buffer_count == kKeyBufferSize) {
      Device().Sleep(left);
      return;
    }
    int key = DecodeKey(static_cast<int>(left));
    // Neither ends the wait; the deadline at the top of the loop decides.
    if (key == kTimedOut || key == kInterrupted) continue;
    if (key == kEndOfKeys) {
      // The end stays: the device gives it again to the next read.
      Device().Sleep(left);
      return;
    }
    Append(key);
  }
}

void DiscardKeys() {
  buffer_count = 0;
  Device().DiscardInput();
}

}  // namespace baseconvert
