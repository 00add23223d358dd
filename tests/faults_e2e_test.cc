// Processor faults end a program with the failure report and exit code 1,
// like any failed check, after the output written before them. A fault
// signal that another process sends is no fault of the program: it ends it
// as an outside SIGTERM does. And a program starts under a small stack limit.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/fault_cases.h"
#include "tests/process.h"
#include "tests/support/read_all.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::FaultCase;

class FaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, EndsWithReportAndExitCodeOne) {
  const FaultCase& c = GetParam();
  e2e::Launch launch;
  launch.program = e2e::ProgramPath("fault_trigger");
  launch.args = {c.fault};
  e2e::ExpectFaultReport(c, e2e::Run(launch));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest,
                         testing::ValuesIn(e2e::FaultCases("fault_trigger", PROCESSOR)),
                         [](const testing::TestParamInfo<FaultCase>& param_info) {
                           return e2e::FaultCaseName(param_info.param);
                         });

// A program started with pipes on its three standard streams, an empty
// environment and, when asked, a stack limit with the stack at a fixed place
// (so the limit leaves the same room on every run).
class Child {
 public:
  Child(const std::string& program, rlim_t stack_limit = RLIM_INFINITY)
      : name_(program.substr(program.rfind('/') + 1)) {
    int in[2];
    int out[2];
    int err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      struct rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      if (stack_limit != RLIM_INFINITY) {
        struct rlimit stack = {stack_limit, stack_limit};
        if (setrlimit(RLIMIT_STACK, &stack) != 0) _exit(125);
        if (personality(ADDR_NO_RANDOMIZE) == -1) _exit(125);
      }
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      signal(SIGPIPE, SIG_DFL);
      char* envp[] = {nullptr};
      e2e::Exec(program, {}, envp);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
  }
  ~Child() {
    if (!reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_}) {
      if (fd != -1) close(fd);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }

  void Feed(const std::string& input) {
    size_t done = 0;
    while (done < input.size()) {
      ssize_t n = write(in_, input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }

  // Whether the program (after its exec) sleeps in a blocking call, such as
  // its first read of standard input, within the time limit.
  bool WaitUntilBlocked() {
    // "<pid> (<name>) <state> ...", the name being the program's once it runs.
    std::string running = "(" + e2e::ProcessName(name_) + ") S ";
    for (int tries = 0; tries < 5000; ++tries) {
      std::string text = test_support::ReadAll("/proc/" + std::to_string(pid_) + "/stat");
      if (text.find(running) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Closes standard input, reads both outputs to their end and waits.
  e2e::Outcome Finish() {
    close(in_);
    in_ = -1;
    e2e::Outcome outcome;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((out_ != -1 || err_ != -1) && std::chrono::steady_clock::now() < deadline) {
      struct pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
      poll(fds, 2, 100);
      for (int i = 0; i < 2; ++i) {
        int& fd = i == 0 ? out_ : err_;
        if (fd == -1 || fds[i].revents == 0) continue;
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
          close(fd);
          fd = -1;
          continue;
        }
        (i == 0 ? outcome.out : outcome.err).append(buffer, static_cast<size_t>(n));
      }
    }
    kill(pid_, SIGKILL);  // only if it outlived the deadline
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    outcome.err = e2e::WithoutEmulatorNote(std::move(outcome.err));
    return outcome;
  }

 private:
  std::string name_;
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool reaped_ = false;
};

// The ways another process can send a signal, each with its own si_code.
enum class Sender { kKill, kQueue, kThreadKill, kQueueNamingTheTarget };

void Send(pid_t pid, int signal_number, Sender sender) {
  switch (sender) {
    case Sender::kKill:
      kill(pid, signal_number);  // SI_USER
      return;
    case Sender::kQueue: {
      union sigval value {};
      sigqueue(pid, signal_number, value);  // SI_QUEUE
      return;
    }
    case Sender::kThreadKill:
      syscall(SYS_tgkill, pid, pid, signal_number);  // SI_TKILL, as raise() gives
      return;
    case Sender::kQueueNamingTheTarget: {
      // A sender may write any process id into a queued signal: this one
      // claims to come from the program itself.
      siginfo_t info{};
      info.si_signo = signal_number;
      info.si_code = SI_QUEUE;
      info.si_pid = pid;
      info.si_uid = getuid();
      syscall(SYS_rt_sigqueueinfo, pid, signal_number, &info);
      return;
    }
  }
}

struct OutsideSignalCase {
  int signal_number;
  Sender sender;
};

std::string NameOf(const OutsideSignalCase& c) {
  constexpr const char* kSenders[] = {"kill", "sigqueue", "tgkill", "forged_sigqueue"};
  return std::string("SIG") + sigabbrev_np(c.signal_number) + "_by_" +
         kSenders[static_cast<int>(c.sender)];
}

void PrintTo(const OutsideSignalCase& c, std::ostream* out) { *out << NameOf(c); }

class OutsideSignalTest : public testing::TestWithParam<OutsideSignalCase> {};

// SIGTERM is the reference: the layer has no handler for it. A fault signal
// from outside must end the program the same way: by that signal, with no
// report and nothing else written (output still in the buffer is lost, as
// with SIGTERM).
TEST_P(OutsideSignalTest, EndsTheProgramAsTheSignalDoes) {
  const OutsideSignalCase& c = GetParam();
  Child child(e2e::ProgramPath("commentmeter"));
  ASSERT_TRUE(child.WaitUntilBlocked());
  Send(child.pid(), c.signal_number, c.sender);
  e2e::Outcome outcome = child.Finish();
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_code, -1);
  EXPECT_EQ(outcome.signal, c.signal_number);
}

std::vector<OutsideSignalCase> OutsideSignalCases() {
  std::vector<OutsideSignalCase> cases;
  for (int number : {SIGTERM, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) {
    for (Sender sender :
         {Sender::kKill, Sender::kQueue, Sender::kThreadKill, Sender::kQueueNamingTheTarget}) {
      cases.push_back({number, sender});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, OutsideSignalTest, testing::ValuesIn(OutsideSignalCases()),
                         [](const testing::TestParamInfo<OutsideSignalCase>& param_info) {
                           return NameOf(param_info.param);
                         });

// Limits tight enough that start-up must keep large buffers off the stack:
// a statically linked program needs about 3 KB, but a dynamically linked one
// leaves the loader about 8 KB, and a sanitizer's run-time far more.
#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZED 1
#endif
#endif
#ifdef SANITIZED
constexpr rlim_t kStaticStack = 64 * 1024;
constexpr rlim_t kDynamicStack = 64 * 1024;
#else
// The 32-bit x86 C library's static start-up reads the program's own path
// into a 4 KB buffer on the stack before main.
constexpr rlim_t kStaticStack = std::string_view(PROCESSOR) == "i386" ? 10 * 1024 : 6 * 1024;
constexpr rlim_t kDynamicStack = 16 * 1024;
#endif

struct SmallStackCase {
  const char* program;
  const char* input;  // "%s" stands for the test's folder
  rlim_t stack_limit;
};

void PrintTo(const SmallStackCase& c, std::ostream* out) { *out << c.program; }

class SmallStackTest : public testing::TestWithParam<SmallStackCase> {};

e2e::Outcome RunWith(const std::string& program, const std::string& input, rlim_t stack_limit) {
  Child child(program, stack_limit);
  child.Feed(input);
  return child.Finish();
}

TEST_P(SmallStackTest, RunsAsWithTheUsualStack) {
  const SmallStackCase& c = GetParam();
  test_support::TempDir dir;
  dir.Write("s.dpr", "{ comment } code\r\n");
  std::string input = std::regex_replace(c.input, std::regex("%s"), dir.path());
  std::string program = e2e::ProgramPath(c.program);
  e2e::Outcome usual = RunWith(program, input, RLIM_INFINITY);
  ASSERT_EQ(usual.exit_code, 0) << usual.out;
  e2e::Outcome small = RunWith(program, input, c.stack_limit);
  EXPECT_EQ(small.out, usual.out);
  EXPECT_EQ(small.err, "");
  EXPECT_EQ(small.exit_code, 0);
  EXPECT_EQ(small.signal, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SmallStackTest,
    testing::Values(SmallStackCase{"commentmeter", "%s/s\r\n\r\n", kDynamicStack},
                    SmallStackCase{"numbertables", "\r\n\r\n\r\n", kStaticStack},
                    SmallStackCase{"primefactors", "360\r\n-4\r\n0\r\n", kStaticStack}));

}  // namespace
