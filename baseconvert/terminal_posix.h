// What the Linux terminal adds to terminal.h for itself and for the table
// that holds it to its twin in the console layer.
#pragma once

namespace baseconvert::detail {

// Sets the disposition of signal `number`: `handler` (or SIG_DFL, SIG_IGN)
// with `flags` and nothing blocked during it.
void Handle(int number, void (*handler)(int), int flags);

}  // namespace baseconvert::detail
