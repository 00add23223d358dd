// What end-to-end tests can do on Linux beyond tests/launch.h: start a
// built program under the emulator of a cross build, and run it on a
// pseudo-terminal as a user at a terminal would.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/launch.h"
#include "tests/support/pty_pair_posix.h"

namespace e2e {

// The words that start the program at `path`: on a foreign processor a
// built program starts under its emulator; any other program as it is.
std::vector<std::string> ProgramCommand(const std::string& path);
// The same as a shell command line, each word quoted.
std::string ShellCommand(const std::string& path);
// In a process just forked, its standard streams in place: starts the
// program as `launch` says, as Running does, but for the streams and the
// time limit, which are the caller's; returns never. For a helper that
// sets up the process itself first, such as a shell for its job.
[[noreturn]] void StartProgram(const Launch& launch);
// What a built program wrote to standard error, without the line that the
// emulator adds when the program ends by a signal.
std::string WithoutEmulatorNote(std::string err);
// Whether a signal sent to a started built program reaches it: qemu-user
// carries the program's signals on the host's 64, keeps the two highest for
// itself, and ends at once when another process sends one of them; a
// processor with more signals (MIPS has 128) loses those above.
bool SignalReachesProgram(int signal_number);

// Makes the calling process, just forked by `parent`, end when its parent
// does, however that ends (a test that crashes or is killed included): the
// parent's death sends it SIGKILL, which an emulator cannot pass on to its
// program to be caught, and which ends them both. It holds across exec, and
// a change of user clears it, so it comes after one. (Strictly it follows
// the thread that forked: a program lives no longer than the thread of the
// test that started it.)
void DieWithParent(pid_t parent);

// The bytes that a started process has read so far, from any file; -1 once
// it has gone.
long BytesRead(pid_t pid);

// How a program on a pseudo-terminal is started, beyond its path.
struct PtyLaunch {
  std::vector<std::string> args;  // after the program name
  std::string cwd;                // empty: the test's own working folder
  // When set: standard output on this descriptor instead of the terminal.
  int standard_output = -1;
  // Keys typed before the program starts, whole lines: they pass the
  // terminal in its usual line mode, and wait in its queue for the program.
  std::string typed_ahead = {};
  // When set: runs in the child just before the program is started.
  std::function<void()> before_start = {};
};

// A program running on a pseudo-terminal. The terminal starts in its usual
// line mode, except that it passes output bytes on untranslated (no ONLCR).
class PtySession {
 public:
  explicit PtySession(const std::string& program, const std::string& cwd = "");
  PtySession(const std::string& program, const PtyLaunch& launch);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void Type(std::string_view keys);
  // Reads until `needle` has appeared in everything read so far; returns all
  // output read so far. Gives up after `timeout_ms`, a limit against a hang
  // (as for Wait), however slowly the machine runs.
  std::string ReadUntil(std::string_view needle, int timeout_ms = 30000);
  // Whatever arrives within `ms`, without waiting for anything in particular.
  std::string ReadFor(int ms);
  // Waits for the end and returns the exit code (-1 when killed by a signal).
  int Wait(int timeout_ms = 30000);
  void Signal(int signal_number);
  // The terminal settings as the program left them (taken from our side).
  struct termios Settings() const;
  // Sets the terminal's modes from outside, as another program may.
  void ChangeSettings(const struct termios& settings);
  // The number of bytes typed that wait in the terminal's queue for the
  // program (in line mode: those of whole lines).
  int Queued() const;
  // The processor time that the program used, complete after Wait().
  int64_t cpu_ms() const { return cpu_ms_; }
  const std::string& output() const { return output_; }
  // What the program wrote to standard error, complete after Wait().
  const std::string& error_output() const { return error_output_; }
  pid_t pid() const { return pid_; }
  int term_signal() const { return term_signal_; }

 private:
  bool ReadSome(int timeout_ms);

  test_support::PtyPair pty_;
  int err_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int term_signal_ = 0;
  int64_t cpu_ms_ = 0;
  std::string output_;
  std::string error_output_;
};

bool SameSettings(const struct termios& a, const struct termios& b);

}  // namespace e2e
