#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/platform.h"
#include "console/platform_posix.h"
#include "tests/support/pty_pair_posix.h"
#include "tests/support/read_all.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

struct ErrnoCase {
  int error;
  uint32_t code;
};

void PrintTo(const ErrnoCase& c, std::ostream* out) { *out << "errno " << c.error; }

class ErrorFromErrnoTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrorFromErrnoTest, WindowsNumber) {
  EXPECT_EQ(ErrorFromErrno(GetParam().error), GetParam().code);
}

// Specific codes are written as plain numbers, so a changed constant in platform.h would fail
// here. Errno 0 counts as a general failure too, not as success.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorFromErrnoTest,
    ::testing::Values(ErrnoCase{ENOENT, 2}, ErrnoCase{ENOTDIR, 3}, ErrnoCase{EACCES, 5},
                      ErrnoCase{EPERM, 5}, ErrnoCase{EISDIR, 5}, ErrnoCase{EMFILE, 4},
                      ErrnoCase{ENFILE, 4}, ErrnoCase{EBADF, 6}, ErrnoCase{EROFS, 19},
                      ErrnoCase{ENOSPC, 112}, ErrnoCase{EDQUOT, 112}, ErrnoCase{EPIPE, 109},
                      ErrnoCase{ENAMETOOLONG, 206}, ErrnoCase{EIO, 1117},
                      // Everything else is the one general code.
                      ErrnoCase{EINVAL, kErrorGeneralFailure},
                      ErrnoCase{ELOOP, kErrorGeneralFailure}, ErrnoCase{0, kErrorGeneralFailure}));

// The origin is looked at before anything is emptied: a missing one (also
// one behind a file taken for a folder) is no file that the new one could
// be; one that cannot be looked at for another reason refuses the new file.
TEST(CreateFileFromTest, AnOriginThatCannotBeLookedAtLeavesTheFileAlone) {
  struct OriginCase {
    const char* name;
    const char* origin_link;  // where the origin leads
    uint32_t error;           // 0: the file is created
  };
  // Longer than the 255 bytes that a name may have on common file systems. It must outlive
  // `cases`, which keeps only a pointer to its characters.
  const std::string long_component(300, 'x');
  const OriginCase cases[] = {
      {"missing", "none", 0},
      {"under a file taken for a folder", "plain/none", 0},
      {"a link to itself", "origin", kErrorGeneralFailure},
      {"a name too long", long_component.c_str(), kErrorFilenameTooLong},
  };
  for (const OriginCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case: the link from the last one would make symlink() fail, and
    // "made" must hold "kept" again.
    test_support::TempDir dir;
    dir.Write("plain", "");
    dir.Write("made", "kept");
    // stat() follows the link, so its target decides which errno CreateFileFrom sees: "origin"
    // pointing to itself gives ELOOP.
    ASSERT_EQ(symlink(c.origin_link, dir.File("origin").c_str()), 0);
    Handle handle = CreateFileFrom(dir.File("made").c_str(), dir.File("origin").c_str());
    if (c.error == 0) {
      ASSERT_NE(handle, kInvalidHandle);
      EXPECT_TRUE(CloseHandle(handle));
      EXPECT_EQ(test_support::ReadAll(dir.File("made")), "");
    } else {
      EXPECT_EQ(handle, kInvalidHandle);
      EXPECT_EQ(GetLastError(), c.error);
      EXPECT_EQ(test_support::ReadAll(dir.File("made")), "kept");
    }
  }
}

// A descriptor of a block device (O_PATH: enough for fstat), or -1.
int OpenBlockDevice(const std::string& spare_name) {
  if (DIR* dev = opendir("/dev")) {
    while (const struct dirent* entry = readdir(dev)) {
      std::string path = std::string("/dev/") + entry->d_name;
      struct stat info;
      if (lstat(path.c_str(), &info) == 0 && S_ISBLK(info.st_mode)) {
        closedir(dev);
        return open(path.c_str(), O_PATH | O_CLOEXEC);
      }
    }
    closedir(dev);
  }
  if (mknod(spare_name.c_str(), S_IFBLK | 0600, makedev(7, 0)) != 0) return -1;
  return open(spare_name.c_str(), O_PATH | O_CLOEXEC);
}

TEST(GetFileTypeTest, CharacterDevicesDisksPipesAndTheRest) {
  int null_device = open("/dev/null", O_RDWR | O_CLOEXEC);
  EXPECT_EQ(GetFileType(null_device), FileType::kCharDevice);
  close(null_device);

  char name[] = "/tmp/console_platform.XXXXXX";
  int file = mkstemp(name);
  EXPECT_EQ(GetFileType(file), FileType::kDiskOrPipe);
  close(file);
  unlink(name);

  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_EQ(GetFileType(pipe_ends[0]), FileType::kDiskOrPipe);
  EXPECT_EQ(GetFileType(pipe_ends[1]), FileType::kDiskOrPipe);
  close(pipe_ends[0]);
  close(pipe_ends[1]);

  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  EXPECT_EQ(GetFileType(sockets[0]), FileType::kDiskOrPipe);
  close(sockets[0]);
  close(sockets[1]);

  // A block device of the machine, looked at without opening the device
  // itself, which needs no right to it; made in a temporary folder when
  // /dev shows none (a container), which root may do.
  test_support::TempDir nodes;
  int block_device = OpenBlockDevice(nodes.File("block"));
  ASSERT_NE(block_device, -1) << "no block device in /dev, and none could be made";
  EXPECT_EQ(GetFileType(block_device), FileType::kDiskOrPipe);
  close(block_device);

  int directory = open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_EQ(GetFileType(directory), FileType::kUnknown);
  close(directory);

  EXPECT_EQ(GetFileType(kInvalidHandle), FileType::kUnknown);
}

// A terminal hands over lines ending in LF; the layer sees CR LF.
class TerminalReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal_ = CreateFile(pty_.path().c_str(), Access::kRead);
    ASSERT_NE(terminal_, kInvalidHandle);
    pty_.WholeLinesWithoutEcho();
  }

  void TearDown() override { CloseHandle(terminal_); }

  // A failed assertion here ends only Type(), not the test that calls it.
  void Type(const std::string& keys) const { ASSERT_TRUE(pty_.Type(keys)); }

  // `capacity` may not exceed the 128 bytes of the buffer.
  std::string Read(int32_t capacity) const {
    char buffer[128];
    int32_t count = -1;
    EXPECT_TRUE(ReadFile(terminal_, buffer, capacity, &count));
    return std::string(buffer, static_cast<size_t>(count < 0 ? 0 : count));
  }

  test_support::PtyPair pty_;
  Handle terminal_ = kInvalidHandle;
};

TEST_F(TerminalReadTest, LineEndsInCrLf) {
  EXPECT_EQ(GetFileType(terminal_), FileType::kCharDevice);
  Type("abc\n");
  EXPECT_EQ(Read(128), "abc\r\n");
  Type("\n");
  EXPECT_EQ(Read(128), "\r\n");
}

// On a terminal ReadFile asks for one byte less than the capacity, 127 of 128, to leave room for
// the CR. The first read ends in "x" and gains nothing; the second takes the other 73 and the LF
// and returns 75 bytes.
TEST_F(TerminalReadTest, LongLineGetsItsCrOnlyWithItsLf) {
  Type(std::string(200, 'x') + "\n");
  EXPECT_EQ(Read(128), std::string(127, 'x'));
  EXPECT_EQ(Read(128), std::string(73, 'x') + "\r\n");
}

// The read gets 0 bytes, so there is no last byte to examine for an LF; success with a count of 0
// means the end.
TEST_F(TerminalReadTest, CtrlDAtTheStartOfALineIsTheEnd) {
  Type("\x04");
  EXPECT_EQ(Read(128), "");
}

TEST(PipeReadTest, PipesPassThroughUntranslated) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  ASSERT_EQ(write(pipe_ends[1], "abc\n\r", 5), 5);
  // With the write end closed, the second read reports success and 0 bytes instead of waiting for
  // more.
  close(pipe_ends[1]);
  char buffer[128];
  int32_t count = -1;
  EXPECT_TRUE(ReadFile(pipe_ends[0], buffer, 128, &count));
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "abc\n\r");
  EXPECT_TRUE(ReadFile(pipe_ends[0], buffer, 128, &count));
  EXPECT_EQ(count, 0);
  close(pipe_ends[0]);
}

}  // namespace
}  // namespace platform
