// The launcher of the end-to-end tests on Linux: what a test starts ends
// with the test, however the test ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/process_posix.h"
#include "tests/support/read_all.h"

namespace {

// Whether the process has ended: gone, or a zombie that waits for its new
// parent.
bool Ended(pid_t pid) {
  std::string text = test_support::ReadAll("/proc/" + std::to_string(pid) + "/stat");
  size_t end_of_name = text.rfind(')');
  return end_of_name == std::string::npos || text.compare(end_of_name, 4, ") Z ") == 0 ||
         text.compare(end_of_name, 4, ") X ") == 0;
}

// A test that dies, here a child of this one killed outright, takes the
// program that it started with it: one that reads an endless input would
// run on otherwise, at full speed.
TEST(LaunchTest, AProgramEndsWithTheTestThatStartedIt) {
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
  for (int tries = 0; tries < 1000 && e2e::BytesRead(program) < (1 << 20); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(e2e::BytesRead(program), 1 << 20) << "the program did not start";
  kill(test, SIGKILL);
  ASSERT_EQ(waitpid(test, nullptr, 0), test);
  bool ended = false;
  for (int tries = 0; tries < 1000 && !ended; ++tries) {
    ended = Ended(program);
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) kill(program, SIGKILL);
  EXPECT_TRUE(ended) << "the program ran on";
}

}  // namespace
