// How an end-to-end test starts a built program and what it gets back: the
// same on Linux (tests/process_posix.cc) and on Windows
// (tests/process_win32.cc). What only Linux can do beyond this, the
// pseudo-terminal and the emulator of a cross build, is in
// tests/process_posix.h. A launch that asks for what the system cannot
// give (a closed stream, a reader that stops part way, a stack limit on
// Windows) fails the test.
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
  // as its first read of standard input, within a few seconds (Linux).
  bool WaitUntilBlocked();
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
