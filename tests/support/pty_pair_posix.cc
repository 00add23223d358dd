/*
 * Opens both sides of a pseudo-terminal and holds them until destruction. The mode setters act on
 * the terminal itself, so they also hold for a program that opens it by path, while Type() feeds
 * the master. With the terminal side held open here, reads at the master do not fail on Linux when
 * that program closes its own.
 */
#include "tests/support/pty_pair_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace test_support {

PtyPair::PtyPair() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) throw std::runtime_error("posix_openpt");
  // The terminal can be opened only after grantpt and unlockpt; ptsname returns a static buffer,
  // hence the copy into path_.
  const char* name = grantpt(master_) == 0 && unlockpt(master_) == 0 ? ptsname(master_) : nullptr;
  if (name != nullptr) {
    path_ = name;
    terminal_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  // Also reached when no name was had, as terminal_ is still -1. A throwing constructor runs no
  // destructor, so the master is closed here.
  if (terminal_ < 0) {
    close(master_);
    throw std::runtime_error("pseudo-terminal");
  }
}

PtyPair::~PtyPair() {
  close(terminal_);
  close(master_);
}

void PtyPair::WholeLinesWithoutEcho() const {
  struct termios settings {};
  tcgetattr(terminal_, &settings);
  settings.c_lflag |= ICANON;
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  tcsetattr(terminal_, TCSANOW, &settings);
}

void PtyPair::UntranslatedOutput() const {
  struct termios settings {};
  tcgetattr(terminal_, &settings);
  settings.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  tcsetattr(terminal_, TCSANOW, &settings);
}

bool PtyPair::Type(std::string_view keys) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  size_t done = 0;
  while (done < keys.size() && std::chrono::steady_clock::now() < deadline) {
    ssize_t n = write(master_, keys.data() + done, keys.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return false;
    } else {
      // Waits at most 100 ms for room, then the loop checks the deadline again.
      struct pollfd request = {master_, POLLOUT, 0};
      poll(&request, 1, 100);
    }
  }
  return done == keys.size();
}

}  // namespace test_support
