// What the Linux terminal adds to terminal.h for itself and for the table
// that holds it to its twin in the console layer.
#pragma once

#include <cstddef>

namespace baseconvert::detail {

// Sets the disposition of signal `number`: `handler` (or SIG_DFL, SIG_IGN)
// with `flags` and nothing blocked during it.
void Handle(int number, void (*handler)(int), int flags);

// Whether all `size` bytes at `data` went to descriptor `fd`, also one that
// is non-blocking (waiting until it takes more) or interrupted by a signal.
bool WriteAll(int fd, const char* data, size_t size);

}  // namespace baseconvert::detail
