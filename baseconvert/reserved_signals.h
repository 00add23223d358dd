// The signals that the C library keeps for its own threads (32 and 33 on
// Linux) and refuses handlers for. This program has one thread, so they can
// only come from another process, and their default action ends the process:
// with the terminal raw, unless the program hears of them first.
#pragma once

namespace baseconvert {

// Calls `handler` once on each reserved signal; the handler is then reset to
// the default, as with SA_RESETHAND.
void HandleReservedSignals(void (*handler)(int));

// Sends `number` to the calling thread. Unlike raise(), it also sends a
// reserved signal.
void SendToSelf(int number);

}  // namespace baseconvert
