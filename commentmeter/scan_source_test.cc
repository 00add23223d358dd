#include "commentmeter/scan_source.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "commentmeter/scan_source_test_fixture.h"
#include "console/failures.h"
#include "tests/support/read_all.h"
#include "tests/support/scan_model.h"
#include "tests/support/temp_dir.h"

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
  test_support::TempDir folder_;
};

TEST_P(ScanSourceTest, MirrorsAndCounts) {
  const ScanCase& c = GetParam();
  EXPECT_EQ(ScanFile(folder_, c.source, 0, 0), c.mirror);
  EXPECT_EQ(CommentCount, c.comment);
  EXPECT_EQ(OtherCount, c.other);
}

INSTANTIATE_TEST_SUITE_P(
    States, ScanSourceTest,
    testing::Values(ScanCase{"{a}b", "{a} ", 3, 1},
                    // Comments do not nest; a close brace in code counts as comment.
                    ScanCase{"{a{b}c}", "{a{b} }", 6, 1},
                    // A quote in a comment counts but leaves no byte.
                    ScanCase{"{don't}", "{dont}", 7, 0},
                    // Braces in a string leave nothing; an open one counts, a close one not.
                    ScanCase{"'{'", "", 0, 3}, ScanCase{"'}'", "", 0, 2},
                    // A doubled quote leaves and re-enters the string.
                    ScanCase{"'a''b'", "  ", 0, 6},
                    // Layout is copied in every state and never counted.
                    ScanCase{"a b\r\n{ x\n}\r\n'y\r\nz'", "   \r\n{ x\n}\r\n \r\n ", 3, 6},
                    // A tab is other: blanked in code, copied in a comment.
                    ScanCase{"\t{\t}", " {\t}", 3, 1},
                    // The scan ends before the first byte 26.
                    ScanCase{"ab\x1a{cd}", "  ", 0, 2},
                    // An empty source, or one that begins with byte 26, is one byte 26.
                    ScanCase{"", " ", 0, 1}, ScanCase{"\x1a{x}", " ", 0, 1},
                    // Only layout: a total of 0.
                    ScanCase{" \r\n", " \r\n", 0, 0},
                    // Bytes above 127 are other.
                    ScanCase{"\xe9{\xe9}", " {\xe9}", 3, 1}));

// Sources of many blocks, rich in quotes and braces, so that the mirror's
// blocks drift against the source's and runs of bytes end at every place of
// both buffers; the model works each byte out on its own.
TEST_F(ScanSourceTest, LongSourcesMatchTheModel) {
  std::mt19937 random(7);
  // Quotes and braces now dense, now sparse, so that both short stretches
  // and whole groups of bytes without them go through the scan.
  const std::string dense = "ab  {}''\r\n\t\xe9";
  const std::string sparse = std::string(60, 'a') + "   \r\n\t\xe9{}'";
  for (const std::string& alphabet : {dense, sparse}) {
    for (size_t length : {127u, 128u, 129u, 255u, 256u, 257u, 3000u, 20000u}) {
      for (bool end_mark : {false, true}) {
        std::string source;
        for (size_t i = 0; i < length; ++i) source += alphabet[random() % alphabet.size()];
        if (end_mark) source[length - length / 5 - 1] = '\x1a';
        SCOPED_TRACE(testing::Message() << length << " bytes" << (end_mark ? ", with byte 26" : "")
                                        << (alphabet == dense ? ", dense" : ", sparse"));
        ScanModel model = ExpectedScan(source);
        EXPECT_EQ(ScanFile(folder_, source, 0, 0), model.mirror);
        EXPECT_EQ(CommentCount, model.comment);
        EXPECT_EQ(OtherCount, model.other);
      }
    }
  }
}

// The block scan works on masks of whole 128-byte blocks, so each kind of
// stop is put at every place of the first blocks: in a block's first and
// last byte, on both sides of the middle of the masks, and with its partner
// in the next block (a comment or a string that runs on, a quote pair split
// across two reads, a doubled quote across the edge).
TEST_F(ScanSourceTest, StopsAtEveryPlaceOfABlock) {
  const std::string patterns[] = {"{",
                                  "}",
                                  "'",
                                  "''",
                                  "'a'",
                                  "{c}",
                                  "'{'",
                                  "'}'",
                                  "{'}",
                                  "\x1a",
                                  "{ \r\n" + std::string(130, 'c') + "}",
                                  "'" + std::string(140, 's') + "{}'"};
  const std::string filler = "a b\r\nxy\t";
  for (const std::string& pattern : patterns) {
    for (size_t place = 0; place < 3 * 128 + 2; ++place) {
      std::string source;
      while (source.size() < place) source += filler[source.size() % filler.size()];
      source += pattern;
      for (size_t i = 0; i < 300; ++i) source += filler[i % filler.size()];
      SCOPED_TRACE(testing::Message() << testing::PrintToString(pattern) << " at " << place);
      ScanModel model = ExpectedScan(source);
      ASSERT_EQ(ScanFile(folder_, source, 0, 0), model.mirror);
      ASSERT_EQ(CommentCount, model.comment);
      ASSERT_EQ(OtherCount, model.other);
    }
  }
}

// A count that reaches its limit fails at exactly the byte that would pass
// it, however far into a block that byte lies: the count stops at the limit,
// and the mirror holds the bytes before it and its own.
TEST_F(ScanSourceTest, ACountFailsAtTheByteThatPassesTheLimit) {
  struct LimitCase {
    int32_t comment;
    int32_t other;
    std::string source;
    size_t mirror_length;
  };
  const std::string comment = "{" + std::string(300, 'c') + "}";
  const std::string code(300, 'x');
  for (const LimitCase& c :
       {LimitCase{INT32_MAX - 3, 0, comment, 4}, LimitCase{INT32_MAX - 200, 5, comment, 201},
        LimitCase{0, INT32_MAX - 150, code, 151}, LimitCase{7, INT32_MAX, code, 1}}) {
    SCOPED_TRACE(testing::Message() << c.comment << " " << c.other);
    EXPECT_THROW(ScanFile(folder_, c.source, c.comment, c.other), console::EIntOverflow);
    EXPECT_EQ(folder_.Read("mirror"), ExpectedScan(c.source).mirror.substr(0, c.mirror_length));
    bool in_comment = c.source[0] == '{';
    EXPECT_EQ(CommentCount, in_comment ? INT32_MAX : c.comment);
    EXPECT_EQ(OtherCount, in_comment ? c.other : INT32_MAX);
  }
}

}  // namespace
}  // namespace commentmeter
