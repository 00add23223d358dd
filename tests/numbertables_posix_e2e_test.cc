// numbertables where Linux alone can run it: its pauses on a terminal, its
// output blocks while a FIFO holds back its input, and a folder as input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "tests/process_posix.h"
#include "tests/support/read_all.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::Launch;
using e2e::Outcome;
using e2e::Stdin;
using e2e::Stdout;
using test_support::TempDir;

// The 127 lines, CR LF each, as a user sees them.
std::string Expected() { return e2e::DataFile("numbertables_expected.txt"); }

// The expected output up to and including the line that starts with `last`.
std::string ExpectedThrough(const std::string& last) {
  std::string expected = Expected();
  size_t start = expected.find("\r\n" + last);
  return expected.substr(0, expected.find("\r\n", start + 2) + 2);
}

std::string ExpectedAfter(const std::string& last) {
  return Expected().substr(ExpectedThrough(last).size());
}

TEST(NumbertablesTest, OutputToAFileGoesInBlocksOf128Bytes) {
  TempDir dir;
  std::string fifo = dir.File("input");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string out = dir.File("out");
  auto size = [&out] {
    struct stat info {};
    return stat(out.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1L;
  };
  // Waits until the file has at least `bytes`, then a little longer, so that
  // anything written beyond a block would show.
  auto settle = [&size](long bytes) {
    for (int i = 0; i < 1000 && size() < bytes; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return size();
  };
  long at_pause[3] = {-1, -1, -1};
  std::thread user([&] {
    int input = open(fifo.c_str(), O_WRONLY);
    at_pause[0] = settle(0);
    if (write(input, "\r\n", 2) != 2) return;
    at_pause[1] = settle(128);
    if (write(input, "\r\n", 2) != 2) return;
    at_pause[2] = settle(1920);
    close(input);  // the third pause meets the end of input
  });
  Launch launch;
  launch.program = e2e::ProgramPath("numbertables");
  launch.input = Stdin::File(fifo);
  launch.output = Stdout::File(out);
  Outcome outcome = e2e::Run(launch);
  user.join();
  // 80 bytes wait in the buffer at the first pause, 201 at the second and
  // 1920 of the 1933 at the third.
  EXPECT_EQ(at_pause[0], 0);
  EXPECT_EQ(at_pause[1], 128);
  EXPECT_EQ(at_pause[2], 1920);
  EXPECT_EQ(dir.Read("out"), Expected());
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_code, 0);
}

// What a terminal shows, apart from the CRs that its output processing may
// add or the echo may lack: the pipe tests check the line ends.
std::string Shown(std::string text) {
  std::erase(text, '\r');
  return text;
}

bool StillRunning(pid_t pid) {
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
  return info.si_pid == 0;
}

TEST(NumbertablesTest, WaitsForEnterAfterEachTable) {
  e2e::PtySession session(e2e::ProgramPath("numbertables"));
  session.ReadUntil("407");
  std::string first_table = Shown(ExpectedThrough("407"));
  EXPECT_EQ(Shown(session.ReadFor(300)), first_table);

  // Two lines typed at once end the first two pauses, one each; the text
  // typed before Enter is discarded.
  session.Type("some words\n\n");
  session.ReadUntil("99           25");
  EXPECT_EQ(Shown(session.ReadFor(300)),
            first_table + "some words\n\n" + Shown(ExpectedAfter("407")));
  EXPECT_TRUE(StillRunning(session.pid()));

  session.Type("\n");
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(session.error_output(), "");
}

// A directory as standard input cannot be read: the first pause fails.
TEST(NumbertablesTest, FailedReadEndsWithTheFailureReport) {
  TempDir dir;
  Launch launch;
  launch.program = e2e::ProgramPath("numbertables");
  launch.input = Stdin::File(dir.path());
  Outcome outcome = e2e::Run(launch);
  std::string report =
      outcome.out.substr(std::min(outcome.out.size(), ExpectedThrough("407").size()));
  EXPECT_EQ(outcome.out.substr(0, ExpectedThrough("407").size()), ExpectedThrough("407"));
  EXPECT_TRUE(std::regex_match(
      report, std::regex("Exception EInOutError in module numbertables at [0-9A-F]{8}\\.\n"
                         "File access denied\\.\r\n")))
      << report;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_code, 1);
}

}  // namespace
