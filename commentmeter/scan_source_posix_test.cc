#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "commentmeter/scan_source.h"
#include "console/checks.h"
#include "console/failures.h"
#include "console/text_channel.h"
#include "tests/support/scan_model.h"
#include "tests/support/temp_dir.h"

namespace commentmeter {
namespace {

constexpr rlim_t kLimit = 256;

// Scans `source` into a mirror whose file may not grow past two blocks: the
// third block fails to be written when the byte after it finds the buffer
// full. The file keeps the two blocks, and the counts stand before that
// byte.
void ExpectTheThirdBlockToFail(test_support::TempDir& folder, const std::string& source) {
  // The model's counts before the byte that writes mirror byte 384.
  ScanModel before;
  ScanModelState state = ScanModelState::kCode;
  for (char c : source) {
    ScanModel next = before;
    StepScanModel(next, state, c);
    if (next.mirror.size() > kLimit + 128) break;
    before = next;
  }
  folder.Write("source", source);
  console::TextChannel source_channel;
  console::TextChannel mirror_channel;
  console::PendingIOError = 0;
  console::CreateForWriting(mirror_channel, folder.File("mirror"));
  console::OpenForReading(source_channel, folder.File("source"));
  CommentCount = 0;
  OtherCount = 0;
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit tight = old_limit;
  tight.rlim_cur = kLimit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  EXPECT_THROW(ScanSource(source_channel, mirror_channel), console::EInOutError);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
  console::CloseChannel(source_channel);
  console::CloseChannel(mirror_channel);
  EXPECT_EQ(folder.Read("mirror"), before.mirror.substr(0, kLimit));
  EXPECT_EQ(CommentCount, before.comment);
  EXPECT_EQ(OtherCount, before.other);
}

class ScanSourcePosixTest : public testing::Test {
 protected:
  void SetUp() override {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &old_action_), 0);
  }
  void TearDown() override { sigaction(SIGXFSZ, &old_action_, nullptr); }

  test_support::TempDir folder_;

 private:
  struct sigaction old_action_;
};

const std::string kPieces[] = {"x := 'it''s'; { note } ", "'{'}", "{ comment with 'quote' } "};

std::string Pieces(std::string source) {
  for (size_t i = 0; source.size() < 3000; ++i) source += kPieces[i % 3];
  return source;
}

// The counts stand before the failing byte, however far into a source
// block it lies: quotes shift the mirror against the source by a few bytes
// per block.
TEST_F(ScanSourcePosixTest, AMirrorThatFailsPartWayKeepsTheBlocksWritten) {
  for (size_t lead = 0; lead < 40; ++lead) {
    SCOPED_TRACE(testing::Message() << lead << " bytes ahead");
    ExpectTheThirdBlockToFail(folder_, Pieces(std::string(lead, 'a')));
  }
}

// The same with the failing byte at most places of its source block, its
// first and its last among them: each "{'}" ahead leaves one byte fewer in
// the mirror than it takes from the source.
TEST_F(ScanSourcePosixTest, AMirrorFailsAtEveryPlaceOfASourceBlock) {
  for (size_t lead = 0; lead < 128; ++lead) {
    SCOPED_TRACE(testing::Message() << lead << " drops ahead");
    std::string source;
    for (size_t i = 0; i < lead; ++i) source += "{'}";
    ExpectTheThirdBlockToFail(folder_, Pieces(source));
  }
}

}  // namespace
}  // namespace commentmeter
