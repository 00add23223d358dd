// The whole of a file, as bytes.
#pragma once

#include <string>

namespace test_support {

// Everything in the file at `path`; the empty text when it cannot be opened.
// Reads to the end, so not for endless files such as /dev/zero.
std::string ReadAll(const std::string& path);

}  // namespace test_support
