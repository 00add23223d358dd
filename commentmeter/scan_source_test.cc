#include "commentmeter/scan_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace commentmeter {
namespace {

struct ScanCase {
  std::string source;
  std::string mirror;
  int32_t comment;
  int32_t other;
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << testing::PrintToString(c.source); }

class ScanSourceTest : public testing::TestWithParam<ScanCase> {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/scan-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override {
    std::remove(Path("source").c_str());
    std::remove(Path("mirror").c_str());
    rmdir(folder_.c_str());
  }
  std::string Path(const char* name) const { return folder_ + "/" + name; }

  std::string folder_;
};

TEST_P(ScanSourceTest, MirrorsAndCounts) {
  const ScanCase& c = GetParam();
  std::ofstream(Path("source"), std::ios::binary) << c.source;
  console::TextChannel source;
  console::TextChannel mirror;
  console::PendingIOError = 0;
  console::CreateForWriting(mirror, Path("mirror"));
  console::OpenForReading(source, Path("source"));
  CommentCount = 0;
  OtherCount = 0;
  ScanSource(source, mirror);
  console::CloseChannel(source);
  console::CloseChannel(mirror);
  ASSERT_EQ(console::PendingIOError, 0);
  std::stringstream written;
  written << std::ifstream(Path("mirror"), std::ios::binary).rdbuf();
  EXPECT_EQ(written.str(), c.mirror);
  EXPECT_EQ(CommentCount, c.comment);
  EXPECT_EQ(OtherCount, c.other);
}

INSTANTIATE_TEST_SUITE_P(
    States, ScanSourceTest,
    testing::Values(
        ScanCase{"{a}b", "{a} ", 3, 1},
        // Comments do not nest; a close brace in code counts as comment.
        ScanCase{"{a{b}c}", "{a{b} }", 6, 1},
        // A quote in a comment counts but leaves no byte.
        ScanCase{"{don't}", "{dont}", 7, 0},
        // Braces in a string leave nothing; an open one counts, a close one not.
        ScanCase{"'{'", "", 0, 3},
        ScanCase{"'}'", "", 0, 2},
        // A doubled quote leaves and re-enters the string.
        ScanCase{"'a''b'", "  ", 0, 6},
        // Layout is copied in every state and never counted.
        ScanCase{"a b\r\n{ x\n}\r\n'y\r\nz'", "   \r\n{ x\n}\r\n \r\n ", 3, 6},
        // A tab is other: blanked in code, copied in a comment.
        ScanCase{"\t{\t}", " {\t}", 3, 1},
        // The scan ends before the first byte 26.
        ScanCase{"ab\x1a{cd}", "  ", 0, 2},
        // An empty source, or one that begins with byte 26, is one byte 26.
        ScanCase{"", " ", 0, 1},
        ScanCase{"\x1a{x}", " ", 0, 1},
        // Only layout: a total of 0.
        ScanCase{" \r\n", " \r\n", 0, 0},
        // Bytes above 127 are other.
        ScanCase{"\xe9{\xe9}", " {\xe9}", 3, 1}));

}  // namespace
}  // namespace commentmeter
