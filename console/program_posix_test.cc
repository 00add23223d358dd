// A fault while a failure is being reported ends the program at once with
// exit code 1: no second report, and no handler entered again and again.
// Each case runs in a child process, which the test stops if it outlives
// its time limit, so a handler that never ends fails the test instead of
// hanging it.
#include "console/program.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "console/failures.h"
#include "console/fault_signals.h"

namespace console {
namespace {

int* volatile unmapped = reinterpret_cast<int*>(16);

// Reads from the first page, where nothing is mapped; a sanitizer would
// report the read itself instead of letting it fault.
__attribute__((noinline, no_sanitize("address", "undefined"))) int ReadUnmapped() {
  return *unmapped;
}

// A failure whose class name cannot be read: composing its report faults.
class EUnreadableName : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return ReadUnmapped() == 0 ? "" : "EUnreadableName"; }
};

void RaiseFailureWhoseReportFaults() { throw EUnreadableName("x"); }
void RunFailureWhoseReportFaults() { RunProgram(RaiseFailureWhoseReportFaults); }

// A fault handler that faults again on every entry, saying so each time.
void HandlerThatFaults(const platform::SystemException&) {
  if (write(STDOUT_FILENO, "entered\n", 8) != 8) _exit(99);
  ReadUnmapped();
}

void FaultWhoseReportFaults() {
  platform::InstallFaultHandler(HandlerThatFaults);
  ReadUnmapped();
}

struct Ending {
  std::string output;  // standard output and standard error together
  bool ended = false;  // within the time limit
  int exit_code = -1;
  int signal = 0;
};

// Runs `body` in a child with standard output and error on one pipe.
Ending RunInChild(void (*body)()) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    dup2(pipe_ends[1], STDERR_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    body();
    _exit(99);
  }
  close(pipe_ends[1]);
  Ending ending;
  // A hang, not a speed: the child ends at once or never.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    struct pollfd request = {pipe_ends[0], POLLIN, 0};
    if (poll(&request, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t count = read(pipe_ends[0], buffer, sizeof buffer);
    if (count <= 0) {
      ending.ended = true;
      break;
    }
    // Without a guard the handler writes without end: enough is enough.
    if (ending.output.size() < 4096) ending.output.append(buffer, static_cast<size_t>(count));
  }
  close(pipe_ends[0]);
  if (!ending.ended) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) ending.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
  return ending;
}

struct SecondFaultCase {
  const char* name;
  void (*body)();
  const char* output;
};

void PrintTo(const SecondFaultCase& c, std::ostream* out) { *out << c.name; }

class SecondFaultTest : public testing::TestWithParam<SecondFaultCase> {};

TEST_P(SecondFaultTest, EndsAtOnceWithExitCodeOne) {
  const SecondFaultCase& c = GetParam();
  Ending ending = RunInChild(c.body);
  EXPECT_TRUE(ending.ended);
  EXPECT_EQ(ending.output, c.output);
  EXPECT_EQ(ending.exit_code, 1);
  EXPECT_EQ(ending.signal, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondFaultTest,
    testing::Values(
        // The report of a raised failure faults: no report of that fault.
        SecondFaultCase{"raised_failure", RunFailureWhoseReportFaults, ""},
        // The report of a fault faults, and would again each time.
        SecondFaultCase{"fault", FaultWhoseReportFaults, "entered\n"}),
    [](const testing::TestParamInfo<SecondFaultCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace console
