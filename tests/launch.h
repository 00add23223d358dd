// How an end-to-end test starts a built program and what it gets back: the
// same on Linux (tests/process.cc) and on Windows (tests/win32/process_win32.cc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

// Full path of a built program, such as "commentmeter" (on Windows with
// ".exe" added).
std::string ProgramPath(std::string_view name);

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
  enum class Kind { kPipe, kFile, kClosed };
  // A pipe whose bytes end up in Outcome::out.
  static Stdout Pipe() { return {}; }
  // The file at `path`, created or emptied.
  static Stdout File(std::string path) { return {Kind::kFile, std::move(path), kAll}; }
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
  int timeout_ms = 30000;
};

Outcome Run(const Launch& launch);

}  // namespace e2e
