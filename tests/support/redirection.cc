#include "tests/support/redirection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace test_support {
namespace {

// Not passed on to the programs a test starts; bytes untranslated on Windows.
#if defined(O_CLOEXEC)
constexpr int kOwnFlags = O_CLOEXEC;
#else
constexpr int kOwnFlags = O_BINARY;
#endif

}  // namespace

Redirection::Redirection(int fd, const std::string& path, int flags) : fd_(fd) {
  int replacement = open(path.c_str(), flags | kOwnFlags, 0600);
  if (replacement < 0) return;
  // What stdio holds for the old standard output belongs there.
  std::fflush(stdout);
  saved_ = dup(fd);
  dup2(replacement, fd);
  close(replacement);
}

void Redirection::Restore() {
  if (saved_ < 0) return;
  std::fflush(stdout);
  dup2(saved_, fd_);
  close(saved_);
  saved_ = -1;
}

}  // namespace test_support
