// WriteFile of the console layer and WriteAll of baseconvert's terminal, one
// table through both: every byte reaches a pipe that takes them slowly, in
// blocking or non-blocking mode and with its writes cut short by a signal,
// and a pipe without a reader is a failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "baseconvert/terminal_posix.h"
#include "console/platform.h"

namespace {

using Writer = bool (*)(int fd, const std::string& bytes);

const struct {
  const char* name;
  Writer write;
} kWriters[] = {
    {"console layer",
     [](int fd, const std::string& bytes) {
       return platform::WriteFile(fd, bytes.data(), static_cast<int32_t>(bytes.size()));
     }},
    {"baseconvert",
     [](int fd, const std::string& bytes) {
       return baseconvert::detail::WriteAll(fd, bytes.data(), bytes.size());
     }},
};

enum class Pipe { kBlocking, kNonBlocking, kInterrupted, kWithoutReader };

struct WriteCase {
  const char* name;
  Pipe pipe;
  bool written;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

const WriteCase kCases[] = {
    {"blocking", Pipe::kBlocking, true},
    {"non_blocking", Pipe::kNonBlocking, true},
    {"interrupted_by_a_signal", Pipe::kInterrupted, true},
    {"without_a_reader", Pipe::kWithoutReader, false},
};

void OnAlarm(int) {}

// Four times what a pipe holds, so that the writer waits on the reader.
std::string Bytes() {
  std::string bytes(256 * 1024, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

// What the reader took, read after a pause so that the pipe fills first.
std::string ReadAll(int fd) {
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    got.append(buffer, static_cast<size_t>(n));
  return got;
}

class WriteAllTwinsTest : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteAllTwinsTest, WritesEveryByteOrFails) {
  const WriteCase& c = GetParam();
  const std::string bytes = Bytes();
  struct sigaction ignore_pipe {
  }, old_pipe{}, alarm{}, old_alarm{};
  ignore_pipe.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore_pipe, &old_pipe);
  alarm.sa_handler = OnAlarm;  // no SA_RESTART: each alarm cuts a write short
  sigaction(SIGALRM, &alarm, &old_alarm);
  for (const auto& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    if (c.pipe == Pipe::kNonBlocking) fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    std::string got;
    std::thread reader;
    if (c.pipe == Pipe::kWithoutReader) {
      close(ends[0]);
    } else {
      // The reader starts with the alarm blocked, so that the alarms cut
      // the writer's calls short and no other.
      sigset_t alarm_only, before;
      sigemptyset(&alarm_only);
      sigaddset(&alarm_only, SIGALRM);
      pthread_sigmask(SIG_BLOCK, &alarm_only, &before);
      reader = std::thread([&] { got = ReadAll(ends[0]); });
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    itimerval every_millisecond{{0, 1000}, {0, 1000}};
    if (c.pipe == Pipe::kInterrupted) setitimer(ITIMER_REAL, &every_millisecond, nullptr);
    bool written = writer.write(ends[1], bytes);
    itimerval stopped{};
    setitimer(ITIMER_REAL, &stopped, nullptr);
    close(ends[1]);
    if (reader.joinable()) {
      reader.join();
      close(ends[0]);
    }
    EXPECT_EQ(written, c.written);
    if (c.written) {
      EXPECT_TRUE(got == bytes) << got.size() << " of " << bytes.size() << " bytes";
    }
  }
  sigaction(SIGALRM, &old_alarm, nullptr);
  sigaction(SIGPIPE, &old_pipe, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pipes, WriteAllTwinsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WriteCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
