// Runs part of a test as an unprivileged user: permission bits do not stop
// root, and the tests run as root in CI.
#pragma once

#include <functional>
#include <string>

namespace test_support {

// Runs `body` in a forked child that has given up root for the user
// `nobody` (a child of any other user keeps its own), and returns the text
// that the body returned; the empty text when the child could not drop its
// privileges or did not end normally.
std::string RunUnprivileged(const std::function<std::string()>& body);

}  // namespace test_support
