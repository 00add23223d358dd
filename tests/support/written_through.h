// The bytes that a text channel writes to a file, for tests of what the
// console layer writes.
#pragma once

#include <functional>
#include <string>

#include "console/text_channel.h"

namespace test_support {

// What `write` leaves in a fresh, empty file through a channel created for
// writing on it, once the channel is closed. PendingIOError is cleared
// first; what the writes and the close record in it stays for the caller.
std::string WrittenThrough(const std::function<void(console::TextChannel&)>& write);

}  // namespace test_support
