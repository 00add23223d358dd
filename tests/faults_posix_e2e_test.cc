// A fault signal that another process sends is no fault of the program: it
// ends it as an outside SIGTERM does. And a program starts under a small
// stack limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/launch.h"
#include "tests/support/temp_dir.h"

namespace {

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
  e2e::Launch launch;
  launch.program = e2e::ProgramPath("commentmeter");
  e2e::Running running(launch);
  ASSERT_TRUE(running.WaitUntilBlocked());
  Send(running.pid(), c.signal_number, c.sender);
  e2e::Outcome outcome = running.Finish();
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
constexpr size_t kStaticStack = 64 * 1024;
constexpr size_t kDynamicStack = 64 * 1024;
#else
// The 32-bit x86 C library's static start-up reads the program's own path
// into a 4 KB buffer on the stack before main.
constexpr size_t kStaticStack = std::string_view(PROCESSOR) == "i386" ? 10 * 1024 : 6 * 1024;
constexpr size_t kDynamicStack = 16 * 1024;
#endif

struct SmallStackCase {
  const char* program;
  const char* input;  // "%s" stands for the test's folder
  size_t stack_limit;
};

void PrintTo(const SmallStackCase& c, std::ostream* out) { *out << c.program; }

class SmallStackTest : public testing::TestWithParam<SmallStackCase> {};

e2e::Outcome RunWith(const std::string& program, const std::string& input, size_t stack_limit) {
  e2e::Launch launch;
  launch.program = program;
  launch.input = e2e::Stdin::Text(input);
  launch.stack_limit = stack_limit;
  return e2e::Run(launch);
}

TEST_P(SmallStackTest, RunsAsWithTheUsualStack) {
  const SmallStackCase& c = GetParam();
  test_support::TempDir dir;
  dir.Write("s.dpr", "{ comment } code\r\n");
  std::string input = std::regex_replace(c.input, std::regex("%s"), dir.path());
  std::string program = e2e::ProgramPath(c.program);
  e2e::Outcome usual = RunWith(program, input, 0);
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
