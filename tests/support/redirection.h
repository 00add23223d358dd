// One of this process's own descriptors, such as standard input, moved onto
// a file for a while.
#pragma once

#include <string>

namespace test_support {

// Descriptor `fd` on the file at `path`, opened with `flags` (mode 0600 when
// it is created), until Restore() or the end of this object.
class Redirection {
 public:
  Redirection(int fd, const std::string& path, int flags);
  ~Redirection() { Restore(); }
  Redirection(const Redirection&) = delete;
  Redirection& operator=(const Redirection&) = delete;

  // Whether `path` could be opened; when not, `fd` was left alone.
  bool ok() const { return saved_ >= 0; }
  // Puts the old descriptor back; later calls do nothing.
  void Restore();

 private:
  int fd_;
  int saved_ = -1;
};

}  // namespace test_support
