// The launcher of the end-to-end tests on Linux: what a test starts ends
// with the test, however the test ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/process_posix.h"
#include "tests/support/read_all.h"

namespace {

// The bytes that the process has read so far, from any file.
long BytesRead(pid_t pid) {
  std::string text = test_support::ReadAll("/proc/" + std::to_string(pid) + "/io");
  size_t at = text.find("rchar:");
  return at == std::string::npos ? -1 : std::stol(text.substr(at + 6));
}

// A test that dies, here a child of this one killed outright, takes the
// program that it started with it: one that reads an endless input would
// run on otherwise, at full speed.
TEST(LaunchTest, AProgramEndsWithTheTestThatStartedIt) {
  // The orphaned program comes to this process, which can then wait for it.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int report[2];
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
  pid_t test = fork();
  if (test == 0) {
    e2e::Launch launch;
    launch.program = e2e::ProgramPath("baseconvert");
    launch.input = e2e::Stdin::File("/dev/zero");
    launch.output = e2e::Stdout::File("/dev/null");
    e2e::Running running(launch);
    pid_t program = running.pid();
    if (write(report[1], &program, sizeof program) != sizeof program) _exit(1);
    pause();
    _exit(0);
  }
  close(report[1]);
  pid_t program = -1;
  ASSERT_EQ(read(report[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
  close(report[0]);
  // Killed once the program runs: it has read a megabyte of its input.
  for (int tries = 0; tries < 1000 && BytesRead(program) < (1 << 20); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(BytesRead(program), 1 << 20) << "the program did not start";
  kill(test, SIGKILL);
  ASSERT_EQ(waitpid(test, nullptr, 0), test);
  int status = 0;
  bool ended = false;
  for (int tries = 0; tries < 1000 && !ended; ++tries) {
    ended = waitpid(program, &status, WNOHANG) == program;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_TRUE(ended) << "the program ran on";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

}  // namespace
