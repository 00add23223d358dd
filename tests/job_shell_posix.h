// A shell's part in job control, for the end-to-end tests on Linux: in a
// process of its own that leads a session on a pseudo-terminal, it starts
// the program in a process group of its own, in the foreground or in the
// background, and on command moves the foreground or sets its own modes
// again, as a shell does for fg, bg and a stopped job. It sends no signal:
// the test sends them. Both processes end with the test.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>

#include "tests/support/pty_pair_posix.h"

namespace e2e {

class JobShell {
 public:
  JobShell(const std::string& program, bool foreground);
  ~JobShell();
  JobShell(const JobShell&) = delete;
  JobShell& operator=(const JobShell&) = delete;

  // Carries out `command` and waits until it is done: 'f' gives the
  // foreground to the program, 'b' takes it back to the shell; 'n' sets the
  // modes that the program found, 'm' others (Ctrl-H erases).
  void Do(char command);
  // The program's exit code once it has ended, -1 after a signal
  // (term_signal()).
  int Wait();
  int term_signal() const { return term_signal_; }
  void Type(std::string_view keys);
  // Reads until `needle` has appeared in all output read so far.
  bool ReadUntil(std::string_view needle, int timeout_ms = 15000);
  void ReadFor(int timeout_ms);
  struct termios Settings() const;
  std::string ErrorOutput() const;
  pid_t job() const { return job_; }
  const std::string& output() const { return output_; }

 private:
  test_support::PtyPair pty_;
  pid_t shell_ = -1;
  pid_t job_ = -1;
  int commands_ = -1;
  int replies_ = -1;
  int errors_ = -1;
  int term_signal_ = 0;
  std::string output_;
};

}  // namespace e2e
