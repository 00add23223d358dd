// Standard output caught in a file while the console layer's standard
// channels write to it.
#pragma once

#include <string>

#include "tests/support/captured_stdout.h"

namespace test_support {

// Standard output on a fresh temporary file, or on `path`, as CapturedStdout
// has it, with PendingIOError cleared and the standard channels bound afresh
// to it, until End() or the end of this object.
class CapturedConsoleOutput {
 public:
  CapturedConsoleOutput();
  explicit CapturedConsoleOutput(const std::string& path);
  ~CapturedConsoleOutput() { End(); }
  CapturedConsoleOutput(const CapturedConsoleOutput&) = delete;
  CapturedConsoleOutput& operator=(const CapturedConsoleOutput&) = delete;

  bool ok() const { return captured_.ok(); }
  // Closes the standard output channel, so that its last bytes reach the
  // file, then puts the old standard output back and binds the standard
  // channels to it. Later calls do nothing.
  void End();
  // End(), then what reached the file.
  std::string Text();

 private:
  void Begin();

  CapturedStdout captured_;
  bool ended_ = false;
};

}  // namespace test_support
