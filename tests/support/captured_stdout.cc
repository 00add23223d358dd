/*
 * Lends descriptor 1 to a file through redirection_ and reads that file back by its path.
 */
#include "tests/support/captured_stdout.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "tests/support/read_all.h"

namespace test_support {

std::string CapturedStdout::FreshFile() {
  char pattern[] = "/tmp/stdout-XXXXXX";
  int fd = mkstemp(pattern);
  // Redirection cannot open an empty path, so ok() is then false.
  if (fd < 0) return "";
  close(fd);
  return pattern;
}

// path_ is declared before redirection_, so the file exists when it is opened without O_CREAT.
CapturedStdout::CapturedStdout()
    : temporary_(true),
      path_(FreshFile()),
      redirection_(STDOUT_FILENO, path_, O_WRONLY | O_TRUNC) {}

CapturedStdout::CapturedStdout(const std::string& path)
    : temporary_(false),
      path_(path),
      redirection_(STDOUT_FILENO, path_, O_WRONLY | O_CREAT | O_TRUNC) {}

CapturedStdout::~CapturedStdout() {
  Restore();
  if (temporary_ && !path_.empty()) unlink(path_.c_str());
}

std::string CapturedStdout::Text() const { return ReadAll(path_); }

}  // namespace test_support
