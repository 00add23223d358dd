// Files past 2 GiB and past 4 GiB, where a 32-bit build without large-file
// support fails: a source and a mirror whose size does not fit 32 bits, and
// a standard output written at an offset that does not. The files are
// sparse, so that each case costs a few blocks: the source's content ends
// at its first byte 26, before the hole, since the scan reads no further;
// its size alone is what the open and the look at it see.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/commentmeter_cases.h"
#include "tests/launch.h"
#include "tests/support/temp_dir.h"

namespace e2e {
namespace {

using test_support::TempDir;

constexpr off_t kPast2GiB = (off_t{1} << 31) + 3;
constexpr off_t kPast4GiB = (off_t{1} << 32) + 3;

enum class Role { kSource, kMirror, kStandardOutput };

struct LargeFileCase {
  const char* name;
  Role role;
  off_t size;
};

void PrintTo(const LargeFileCase& c, std::ostream* out) { *out << c.name; }

// Makes the file at `path` `size` bytes long, beyond its content a hole.
void Extend(const std::string& path, off_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(ftruncate(fd, size), 0) << path;
  close(fd);
}

off_t SizeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// The `count` bytes of the file at `path` from `offset` on.
std::string ReadAt(const std::string& path, off_t offset, size_t count) {
  std::string bytes(count, '\0');
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return "";
  ssize_t got = pread(fd, bytes.data(), count, offset);
  close(fd);
  bytes.resize(got < 0 ? 0 : static_cast<size_t>(got));
  return bytes;
}

class LargeFileTest : public testing::TestWithParam<LargeFileCase> {};

TEST_P(LargeFileTest, BehavesAsASmallOne) {
  const LargeFileCase& c = GetParam();
  TempDir dir;
  if (c.role == Role::kStandardOutput) {
    const std::string out = dir.File("o");
    Extend(out, c.size);
    Launch launch;
    launch.program = ProgramPath("primefactors");
    launch.input = Stdin::Text("12\r\n0\r\n");
    launch.output = Stdout::AppendTo(out);
    Outcome outcome = e2e::Run(launch);
    const std::string expected = "Type nu a in :  2 2 3\r\nType nu a in : ";
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(SizeOf(out), c.size + static_cast<off_t>(expected.size()));
    EXPECT_EQ(ReadAt(out, c.size, expected.size() + 1), expected);
    return;
  }
  if (c.role == Role::kSource) {
    dir.Write("p.dpr", "{c}x\x1A");
    Extend(dir.File("p.dpr"), c.size);
  } else {
    dir.Write("p.dpr", "{c}x");
    Extend(dir.File("p.cmt"), c.size);
  }
  Outcome outcome = commentmeter::Measure(dir, "p\r\n\r\n");
  EXPECT_EQ(outcome.out,
            commentmeter::kPrompt + commentmeter::Report("      4", "      3", "  75.0"));
  EXPECT_EQ(outcome.exit_code, 0);
  // Read no further than the mirror should reach: a mirror left as it was
  // would be gigabytes of hole.
  EXPECT_EQ(SizeOf(dir.File("p.cmt")), 4);
  EXPECT_EQ(ReadAt(dir.File("p.cmt"), 0, 5), "{c} ");
  EXPECT_EQ(SizeOf(dir.File("p.dpr")), c.role == Role::kSource ? c.size : 4);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LargeFileTest,
    testing::Values(LargeFileCase{"source_past_2GiB", Role::kSource, kPast2GiB},
                    LargeFileCase{"source_past_4GiB", Role::kSource, kPast4GiB},
                    LargeFileCase{"mirror_past_2GiB", Role::kMirror, kPast2GiB},
                    LargeFileCase{"mirror_past_4GiB", Role::kMirror, kPast4GiB},
                    LargeFileCase{"output_past_2GiB", Role::kStandardOutput, kPast2GiB},
                    LargeFileCase{"output_past_4GiB", Role::kStandardOutput, kPast4GiB}),
    [](const testing::TestParamInfo<LargeFileCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace e2e
