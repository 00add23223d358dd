// Running the built Windows programs for real in end-to-end tests, through
// pipes and files, as a caller on Windows starts them. The same Launch and
// Outcome as on Linux (tests/launch.h), without its terminal sessions; a
// closed standard stream, and a reader that stops part way, are Linux's only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/launch.h"
#include "tests/support/temp_dir.h"

namespace e2e {

// The contents of a file of tests/data, which the build copies beside the
// test programs; a test fails when it is missing or empty.
std::string DataFile(const std::string& name);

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

}  // namespace e2e
