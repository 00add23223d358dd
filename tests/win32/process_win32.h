// Running the built Windows programs for real in end-to-end tests, through
// pipes and files, as a caller on Windows starts them. The same Launch and
// Outcome as tests/process.h has for Linux, without its terminal sessions.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace e2e {

// Full path of a built program, such as "commentmeter" (".exe" added); the
// programs lie beside the test programs.
std::string ProgramPath(std::string_view name);

struct Outcome {
  std::string out;
  std::string err;
  int exit_code = -1;  // -1 when it had to be stopped after the time limit
};

struct Launch {
  std::string program;
  std::vector<std::string> args;  // after the program name
  std::string input;              // written to a pipe on standard input, then closed
  std::string cwd;                // empty: the test's own working folder
  std::string stdin_path;         // when set: standard input opened from this file
  std::string stdout_path;        // when set: standard output written to this file
  bool close_stdout = false;      // standard output a pipe whose reader is gone
  int timeout_ms = 30000;
};

// A program started and not yet waited for.
class Running {
 public:
  explicit Running(const Launch& launch);
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  // Waits for the end (stopping the program after the time limit) and
  // returns what it wrote and its exit code.
  Outcome Finish();

 private:
  PROCESS_INFORMATION process_{};
  HANDLE input_thread_ = nullptr;
  HANDLE out_thread_ = nullptr;
  HANDLE err_thread_ = nullptr;
  int timeout_ms_;
  struct Pipes;
  Pipes* pipes_;
};

Outcome Run(const Launch& launch);

}  // namespace e2e
