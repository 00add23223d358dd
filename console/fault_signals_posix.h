// What the posix fault signals add to fault_signals.h for the layer itself
// and for the table that holds them to their twin.
#pragma once

namespace platform::detail {

// Sets the disposition of signal `number`: `handler` (or SIG_DFL, SIG_IGN)
// with `flags` and nothing blocked during it.
void Handle(int number, void (*handler)(int), int flags);

}  // namespace platform::detail
