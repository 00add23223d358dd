// Handle of the console layer's fault signals and of baseconvert's
// terminal, one table through both: the disposition it sets, with its flags
// and nothing blocked, whatever was set before, and what a raised signal
// then does.
#include <gtest/gtest.h>
#include <signal.h>

#include "baseconvert/terminal_posix.h"
#include "console/fault_signals_posix.h"

namespace {

volatile sig_atomic_t caught = 0;
void Catch(int) { caught = caught + 1; }

// What the callers set: ignored write failures, the default course of an
// ending signal, and handlers that restart calls or reset themselves.
struct HandleCase {
  const char* name;
  int number;
  void (*handler)(int);
  int flags;
};

void PrintTo(const HandleCase& c, std::ostream* out) { *out << c.name; }

const HandleCase kHandles[] = {
    {"a pipe without a reader ignored", SIGPIPE, SIG_IGN, 0},
    {"the file size limit ignored", SIGXFSZ, SIG_IGN, 0},
    {"an ending signal by default", SIGTERM, SIG_DFL, 0},
    {"the interrupt caught, calls restarted", SIGINT, Catch, SA_RESTART},
    {"a stop caught, calls restarted", SIGTSTP, Catch, SA_RESTART},
    {"a continue caught, calls restarted", SIGCONT, Catch, SA_RESTART},
    {"a hang-up caught once", SIGHUP, Catch, static_cast<int>(SA_RESETHAND)},
    {"a user signal caught unblocked", SIGUSR1, Catch, SA_NODEFER | SA_RESTART},
};

// The flags that a caller can give; the C library may add its own.
constexpr int kCallerFlags = SA_RESTART | SA_NODEFER | static_cast<int>(SA_RESETHAND) | SA_SIGINFO |
                             SA_ONSTACK | SA_NOCLDSTOP;

void Other(int, siginfo_t*, void*) {}

void Check(void (*handle)(int, void (*)(int), int), const HandleCase& c) {
  struct sigaction saved {};
  ASSERT_EQ(sigaction(c.number, nullptr, &saved), 0);
  // Before: another handler, other flags, every signal blocked.
  struct sigaction before {};
  before.sa_sigaction = Other;
  before.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigfillset(&before.sa_mask);
  ASSERT_EQ(sigaction(c.number, &before, nullptr), 0);

  handle(c.number, c.handler, c.flags);
  struct sigaction now {};
  ASSERT_EQ(sigaction(c.number, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, c.handler);
  EXPECT_EQ(now.sa_flags & kCallerFlags, c.flags);
  for (int blocked = 1; blocked < NSIG; ++blocked) {
    EXPECT_EQ(sigismember(&now.sa_mask, blocked), 0) << "signal " << blocked << " blocked";
  }
  if (c.handler != SIG_DFL) {
    caught = 0;
    raise(c.number);
    EXPECT_EQ(caught, c.handler == Catch ? 1 : 0);
    ASSERT_EQ(sigaction(c.number, nullptr, &now), 0);
    bool reset = (c.flags & static_cast<int>(SA_RESETHAND)) != 0;
    EXPECT_EQ(now.sa_handler, reset ? SIG_DFL : c.handler);
  }
  sigaction(c.number, &saved, nullptr);
}

class SignalHandleTwinsTest : public ::testing::TestWithParam<HandleCase> {};

TEST_P(SignalHandleTwinsTest, ConsoleLayer) { Check(platform::detail::Handle, GetParam()); }

TEST_P(SignalHandleTwinsTest, Baseconvert) { Check(baseconvert::detail::Handle, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, SignalHandleTwinsTest, ::testing::ValuesIn(kHandles));

}  // namespace
