// Text channels on pipes, terminals, devices and descriptors, and the file
// modes, links, users and limits that only POSIX systems have.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

#include "console/text_channel.h"
#include "console/text_channel_test_fixture.h"
#include "tests/support/pty_pair_posix.h"
#include "tests/support/unprivileged_posix.h"

namespace console {

// A write to a pipe without reader fails with EPIPE instead of ending the
// test program.
void LetBrokenPipesFailWrites() { signal(SIGPIPE, SIG_IGN); }

bool DescriptorIsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

namespace {

using test_support::RunUnprivileged;

std::string FdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Bytes waiting in a pipe.
int Waiting(int fd) {
  int count = -1;
  ioctl(fd, FIONREAD, &count);
  return count;
}

TEST_F(ChannelTest, PipeGetsWholeBlocksAndTheRestAtClose) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  TextChannel channel;
  CreateForWriting(channel, FdPath(pipe_ends[1]));
  close(pipe_ends[1]);
  ASSERT_EQ(PendingIOError, 0);
  WriteText(channel, std::string(200, 'p'));
  WriteLineEnd(channel);
  EXPECT_EQ(Waiting(pipe_ends[0]), 128);
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(Waiting(pipe_ends[0]), 202);
  close(pipe_ends[0]);
}

TEST_F(ChannelTest, ReadingAPipe) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  std::string data = std::string(200, 'q') + "\r\n12\r\n";
  ASSERT_EQ(write(pipe_ends[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(pipe_ends[1]);
  TextChannel channel;
  OpenForReading(channel, FdPath(pipe_ends[0]));
  close(pipe_ends[0]);
  ASSERT_EQ(PendingIOError, 0);
  EXPECT_EQ(ReadLineText(channel), std::string(200, 'q'));
  SkipLine(channel);
  EXPECT_EQ(ReadInteger(channel), 12);
  SkipLine(channel);
  EXPECT_TRUE(AtEnd(channel));
  EXPECT_EQ(PendingIOError, 0);
  CloseChannel(channel);
}

// A file made from another: never the other itself, never more open.

mode_t ModeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(ChannelTest, CreatingAFileFromItselfIs32AndKeepsEveryByte) {
  std::string origin = MakeFile("s.dpr", "{keep me}");
  ASSERT_EQ(link(origin.c_str(), Path("hard.cmt").c_str()), 0);
  ASSERT_EQ(symlink(origin.c_str(), Path("soft.cmt").c_str()), 0);
  ASSERT_EQ(symlink(Path("hard.cmt").c_str(), Path("s.link").c_str()), 0);
  for (const char* name : {"hard.cmt", "soft.cmt", "s.dpr"}) {
    for (const std::string& from : {origin, Path("s.link")}) {
      TextChannel channel;
      CreateForWriting(channel, Path(name), from);
      EXPECT_EQ(PendingIOError, 32) << name << " from " << from;
      EXPECT_EQ(channel.mode, ChannelMode::kClosed);
      EXPECT_EQ(Contents(origin), "{keep me}");
      PendingIOError = 0;
    }
  }
  // Any other file is created as before, and a missing origin is no obstacle.
  TextChannel channel;
  CreateForWriting(channel, Path("other.cmt"), origin);
  EXPECT_EQ(PendingIOError, 0);
  CloseChannel(channel);
  CreateForWriting(channel, Path("new.cmt"), Path("missing.dpr"));
  EXPECT_EQ(PendingIOError, 0);
  CloseChannel(channel);
  EXPECT_TRUE(Exists(Path("new.cmt")));
}

TEST_F(ChannelTest, ACreatedFileGetsNoPermissionItsOriginLacks) {
  mode_t old_mask = umask(022);
  struct ModeCase {
    mode_t origin;  // 0: no origin file
    mode_t created;
  };
  for (ModeCase c : {ModeCase{0600, 0600}, ModeCase{0640, 0640}, ModeCase{0666, 0644},
                     ModeCase{0755, 0644}, ModeCase{0, 0644}}) {
    std::string origin = Path("origin");
    std::string made = Path("made");
    std::filesystem::remove(origin);
    std::filesystem::remove(made);
    if (c.origin != 0) {
      MakeFile("origin", "x");
      ASSERT_EQ(chmod(origin.c_str(), c.origin), 0);
    }
    TextChannel channel;
    CreateForWriting(channel, made, origin);
    CloseChannel(channel);
    EXPECT_EQ(PendingIOError, 0);
    EXPECT_EQ(ModeOf(made), c.created) << std::oct << c.origin;
  }
  // An existing file keeps its own mode.
  ASSERT_EQ(chmod(Path("made").c_str(), 0664), 0);
  MakeFile("origin", "x");
  ASSERT_EQ(chmod(Path("origin").c_str(), 0600), 0);
  TextChannel channel;
  CreateForWriting(channel, Path("made"), Path("origin"));
  CloseChannel(channel);
  EXPECT_EQ(ModeOf(Path("made")), 0664u);
  umask(old_mask);
}

// A terminal, as the console: each statement reaches it at its end, and a
// typed line arrives ending in CR LF.
class ConsoleTest : public ChannelTest {
 protected:
  void SetUp() override {
    ChannelTest::SetUp();
    pty_.WholeLinesWithoutEcho();
    pty_.UntranslatedOutput();
    terminal_ = pty_.path();
  }

  // What the terminal shows, once at least `count` bytes are there.
  std::string Shown(size_t count) const {
    std::string shown;
    char buffer[256];
    struct pollfd ready = {pty_.master(), POLLIN, 0};
    while (shown.size() < count && poll(&ready, 1, 10000) == 1) {
      ssize_t got = read(pty_.master(), buffer, sizeof buffer);
      if (got <= 0) break;
      shown.append(buffer, static_cast<size_t>(got));
    }
    return shown;
  }

  bool NothingShown() const {
    struct pollfd ready = {pty_.master(), POLLIN, 0};
    return poll(&ready, 1, 0) == 0;
  }

  void Type(const std::string& keys) const { ASSERT_TRUE(pty_.Type(keys)); }

  test_support::PtyPair pty_;
  std::string terminal_;
};

TEST_F(ConsoleTest, EachWriteStatementReachesTheConsoleAtItsEnd) {
  TextChannel console;
  CreateForWriting(console, terminal_);
  ASSERT_EQ(PendingIOError, 0);
  EXPECT_EQ(console.flush, FlushAction::kWriteBuffer);
  WriteText(console, "welk programma : ");
  EXPECT_TRUE(NothingShown());
  FlushIfConsole(console);
  EXPECT_EQ(Shown(17), "welk programma : ");
  WriteInteger(console, 42, 4);
  WriteLineEnd(console);
  EXPECT_EQ(Shown(6), "  42\r\n");
  CloseChannel(console);
  EXPECT_EQ(PendingIOError, 0);
}

// Every byte written to the console must reach it at its own statement end,
// so no loop may gather bytes in its buffer.
TEST_F(ConsoleTest, HasNoOutputRoom) {
  TextChannel console;
  CreateForWriting(console, terminal_);
  ASSERT_EQ(PendingIOError, 0);
  EXPECT_TRUE(detail::OutputRoom(console).empty());
  CloseChannel(console);
}

TEST_F(ConsoleTest, TypedLinesEndInCrLfAndCtrlDEndsTheInput) {
  TextChannel console;
  OpenForReading(console, terminal_);
  ASSERT_EQ(PendingIOError, 0);
  Type("abc\n");
  EXPECT_EQ(ReadLineText(console), "abc");
  SkipLine(console);
  Type("\n");
  EXPECT_EQ(ReadLineText(console), "");
  SkipLine(console);
  Type("  42 x\n");
  EXPECT_EQ(ReadInteger(console), 42);
  SkipLine(console);
  Type("\x04");
  EXPECT_TRUE(AtEnd(console));
  EXPECT_EQ(ReadChar(console), kEndOfFile);
  EXPECT_EQ(PendingIOError, 0);
  CloseChannel(console);
}

TEST_F(StandardChannelTest, StandardOutputOfNoKnownTypeIs105) {
  Redirect(STDOUT_FILENO, dir_.path(), O_RDONLY | O_DIRECTORY);
  TextChannel& output = StandardOutput();
  WriteText(output, "lost");
  int32_t code = PendingIOError;
  ChannelMode mode = output.mode;
  bool still_open = DescriptorIsOpen(STDOUT_FILENO);
  Restore();
  EXPECT_EQ(code, kErrorNotOpenForOutput);
  EXPECT_EQ(mode, ChannelMode::kClosed);
  EXPECT_TRUE(still_open);
}

// The I/O error codes of what only these systems have.

TEST_F(ChannelTest, UnreadableFileIs5) {
  std::string path = MakeFile("secret", "x");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  // Only the file's own bits may stand in the way.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  std::string codes = RunUnprivileged([&] {
    TextChannel channel;
    OpenForReading(channel, path);
    std::string seen = std::to_string(PendingIOError);
    PendingIOError = 0;
    CreateForWriting(channel, path);
    seen += " " + std::to_string(PendingIOError);
    seen += channel.mode == ChannelMode::kClosed ? " closed" : " open";
    return seen;
  });
  EXPECT_EQ(codes, "5 5 closed");
  // Readable again, so that any user, not only root, sees the bytes kept.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(Contents(path), "x");
}

TEST_F(ChannelTest, FullDeviceIs112AndTheBytesOfThatTransferAreLost) {
  TextChannel full;
  CreateForWriting(full, "/dev/full");
  ASSERT_EQ(PendingIOError, 0);
  WriteText(full, "abc");
  EXPECT_EQ(PendingIOError, 0);
  FlushIfConsole(full);
  EXPECT_EQ(PendingIOError, 112);
  PendingIOError = 0;
  FlushIfConsole(full);
  EXPECT_EQ(PendingIOError, 0);
  WriteLineEnd(full);
  EXPECT_EQ(PendingIOError, 112);
  PendingIOError = 0;
  CloseChannel(full);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(full.mode, ChannelMode::kClosed);
}

// An output channel on a pipe whose reader has gone.
void CreateOnPipeWithoutReader(TextChannel& channel) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  CreateForWriting(channel, FdPath(pipe_ends[1]));
  close(pipe_ends[1]);
  close(pipe_ends[0]);
}

TEST_F(ChannelTest, PipeWithoutReaderIs109) {
  TextChannel channel;
  CreateOnPipeWithoutReader(channel);
  ASSERT_EQ(PendingIOError, 0);
  WriteText(channel, std::string(129, 'x'));
  EXPECT_EQ(PendingIOError, 109);
  PendingIOError = 0;
  // The rest of that write was dropped with the block.
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(channel.mode, ChannelMode::kClosed);
}

TEST_F(ChannelTest, FailedCloseWritesNothingAndLeavesTheChannelOpen) {
  TextChannel channel;
  CreateOnPipeWithoutReader(channel);
  WriteText(channel, "pending");
  EXPECT_EQ(PendingIOError, 0);
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 109);
  EXPECT_EQ(channel.mode, ChannelMode::kOutput);
  PendingIOError = 0;
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(channel.mode, ChannelMode::kClosed);
}

// The descriptors that this process holds open.
long OpenDescriptors() {
  auto entries = std::filesystem::directory_iterator("/proc/self/fd");
  return std::distance(std::filesystem::begin(entries), std::filesystem::end(entries));
}

// A channel opened again while its last block cannot be written: that
// close fails, and the descriptor goes with the old binding all the same.
TEST_F(ChannelTest, ReopenedWhileAWriteIsPendingLeavesNoDescriptorBehind) {
  std::string path = MakeFile("data", "x");
  long before = OpenDescriptors();
  TextChannel channel;
  CreateOnPipeWithoutReader(channel);
  WriteText(channel, "pending");
  OpenForReading(channel, path);
  EXPECT_EQ(PendingIOError, 109);
  PendingIOError = 0;
  EXPECT_EQ(channel.mode, ChannelMode::kInput);
  EXPECT_EQ(ReadChar(channel), 'x');
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(ChannelTest, NoFreeDescriptorIs4) {
  std::string path = MakeFile("data", "x");
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old_limit), 0);
  int lowest_free = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lowest_free, 0);
  close(lowest_free);
  struct rlimit tight = old_limit;
  tight.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  TextChannel channel;
  OpenForReading(channel, path);
  setrlimit(RLIMIT_NOFILE, &old_limit);
  EXPECT_EQ(PendingIOError, 4);
  EXPECT_EQ(channel.mode, ChannelMode::kClosed);
}

}  // namespace
}  // namespace console
