#include "baseconvert/reserved_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace baseconvert {
namespace {

volatile sig_atomic_t heard = 0;

void Hear(int number) { heard = heard * 100 + number; }

// A handler of a reserved signal returns to where the signal came, through
// the return path set for this processor: a wrong one ends the process with
// a fault, or with garbage in its registers, instead of going on.
TEST(ReservedSignalsTest, AHandlerReturnsAndTheProgramGoesOn) {
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    alarm(20);  // a hang ends the child, not the test run
    HandleReservedSignals(Hear);
    SendToSelf(32);
    SendToSelf(33);
    _exit(heard == 3233 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "not each signal heard once";
}

}  // namespace
}  // namespace baseconvert
