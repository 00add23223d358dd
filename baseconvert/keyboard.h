// The keyboard of the DOS console: keys decoded once from the device's input
// bytes, and a buffer of at most 16 keys, as the PC's keyboard had. Keys are
// taken from the device as they are needed; while the buffer is full, the
// rest wait in the device's own queue (a terminal's input queue, a pipe), so
// a flood of keys costs no memory here.
#pragma once

namespace baseconvert {

inline constexpr int kKeyBufferSize = 16;

// Starts from an empty buffer, with keys decoded as the console's device
// (UseConsoleDevice) sends them.
void StartKeyboard();
// The next key, waiting for it; kEndOfKeys once the input has ended, or
// kInterrupted when a signal cut the wait short.
int ReadKey();
// Waits the given time. Keys typed meanwhile are taken as they arrive, with
// their timing (so that an Esc is not mistaken for the start of a sequence),
// and stay in the buffer for the next ReadKey.
void WaitTakingKeys(unsigned milliseconds);
// Drops the keys in the buffer and those that the device holds.
void DiscardKeys();

}  // namespace baseconvert
