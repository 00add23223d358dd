// Standard output (descriptor 1) caught in a file, for code that writes to
// it directly.
#pragma once

#include <string>

#include "tests/support/redirection.h"

namespace test_support {

// Standard output on a fresh temporary file, or on `path` (created or
// emptied; /dev/full, say), until Restore() or the end of this object. A
// temporary file is removed at the end.
class CapturedStdout {
 public:
  CapturedStdout();
  explicit CapturedStdout(const std::string& path);
  ~CapturedStdout();
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;

  // Whether standard output is on the file.
  bool ok() const { return redirection_.ok(); }
  // Puts the old standard output back; later calls do nothing.
  void Restore() { redirection_.Restore(); }
  // What has reached the file so far.
  std::string Text() const;
  const std::string& path() const { return path_; }

 private:
  static std::string FreshFile();

  bool temporary_;
  std::string path_;
  Redirection redirection_;
};

}  // namespace test_support
