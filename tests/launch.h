// How an end-to-end test starts a built program and what it gets back: the
// same on Linux (tests/process_posix.cc) and on Windows
// (tests/process_win32.cc). What only Linux can do beyond this, the
// pseudo-terminal and the emulator of a cross build, is in
// tests/process_posix.h, and a shell's part in job control in
// tests/job_shell_posix.h. A launch that asks for what the system cannot
// give (a closed stream, a reader that stops part way, a stack limit, an
// ignored signal or a start from a descriptor on Windows) fails the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

// The file name of a built program, such as "commentmeter": on Windows with
// ".exe" added.
std::string ProgramFile(std::string_view name);
// The file name as a regular expression.
inline std::string ProgramFilePattern(std::string_view name) {
  return std::regex_replace(ProgramFile(name), std::regex("\\."), "\\.");
}
// Its full path.
std::string ProgramPath(std::string_view name);

// The contents of a file of tests/data; a test fails when it is missing or
// empty.
std::string DataFile(const std::string& name);
// Its full path.
std::string DataPath(const std::string& name);

// `lines`, ended by "\n" each, with the line ends of the programs' own
// answers on this system: "\r\n" on Windows.
std::string WithSystemLineEnds(std::string_view lines);

struct Outcome {
  std::string out;
  std::string err;
  // -1 when ended by a signal (Linux), or stopped after the time limit.
  int exit_code = -1;
  int signal = 0;  // Linux: the signal that ended it
};

// What a launched program has as standard input: one of these.
struct Stdin {
  enum class Kind { kText, kFile, kClosed };
  // `text` written to a pipe, which is then closed.
  static Stdin Text(std::string text) { return {Kind::kText, std::move(text), {}}; }
  // The file at `path`, opened for reading.
  static Stdin File(std::string path) { return {Kind::kFile, {}, std::move(path)}; }
  static Stdin Closed() { return {Kind::kClosed, {}, {}}; }

  Kind kind = Kind::kText;
  std::string text;
  std::string path;
};

// What a launched program has as standard output: one of these.
struct Stdout {
  enum class Kind { kPipe, kFile, kAppend, kClosed };
  // A pipe whose bytes end up in Outcome::out.
  static Stdout Pipe() { return {}; }
  // The file at `path`, created or emptied.
  static Stdout File(std::string path) { return {Kind::kFile, std::move(path), kAll}; }
  // The existing file at `path`, written at its end, as a shell's ">>" does.
  static Stdout AppendTo(std::string path) { return {Kind::kAppend, std::move(path), kAll}; }
  static Stdout Closed() { return {Kind::kClosed, {}, kAll}; }
  // A pipe whose reader takes `bytes` bytes (into Outcome::out), then
  // closes its end.
  static Stdout ReaderThatStopsAfter(size_t bytes) { return {Kind::kPipe, {}, bytes}; }

  static constexpr size_t kAll = SIZE_MAX;
  Kind kind = Kind::kPipe;
  std::string path;
  size_t read_limit = kAll;  // kPipe: how much the reader takes
};

struct Launch {
  std::string program;
  std::vector<std::string> args;  // after the program name; the programs take none
  std::string cwd;                // empty: the test's own working folder
  Stdin input = Stdin::Text("");
  Stdout output = Stdout::Pipe();
  // A limit against a hang, not a measure of speed: on a loaded machine or
  // under an emulator a long run takes its time.
  int timeout_ms = 120000;
  // When not 0: the stack limit in bytes, with an empty environment and the
  // stack at a fixed place, so that the limit leaves the same room on every
  // run (Linux).
  size_t stack_limit = 0;
  // How `program` is started: by the path as given, which may be relative
  // to `cwd` or a symbolic link, the name that the program is then started
  // by; or, when set, from a descriptor open on the file, by no name at all
  // (Linux: fexecve).
  bool from_descriptor = false;
  // Whether `program` is a copy of a built program or a link to one,
  // wherever it lies: it starts as the build's own do, under the emulator in
  // a cross build.
  bool built_copy = false;
  // Signals that the program finds ignored when it starts, as a shell's
  // background job or nohup leaves them (Linux).
  std::vector<int> ignored_signals = {};
  // When set: an empty environment (Linux).
  bool empty_environment = false;
};

// A program started and not yet waited for. Standard input given as text is
// written from the start, but its end may come only with Finish(): on Linux
// the pipe stays open until then, so that the program can block in a read.
class Running {
 public:
  explicit Running(const Launch& launch);
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  // The system's number of the process.
  int pid() const;
  // Whether the program, after it started, sleeps in a blocking call, such
  // as its first read of standard input, within a few seconds (Linux; a
  // program, not a script, whose interpreter the kernel puts before it).
  bool WaitUntilBlocked();
  // Reads standard output until `text` has come, or up to the time limit;
  // returns all that has come so far, which Finish() returns as well
  // (Linux).
  std::string ReadUntil(std::string_view text);
  // Writes `text` to standard input after all that went before; the input
  // ends with Finish() (Linux).
  void Write(std::string_view text);
  // The bytes that the program has written to standard output and that wait
  // in the pipe, unread (Linux).
  int PendingOutput() const;
  // Waits for the end (stopping the program after the time limit) and
  // returns what it wrote and its exit code.
  Outcome Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Starts the program and waits for its end.
Outcome Run(const Launch& launch);

}  // namespace e2e
