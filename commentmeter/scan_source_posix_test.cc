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

// A mirror whose file may not grow past two blocks: the third block fails to
// be written when the byte after it finds the buffer full. The file keeps
// the two blocks, and the counts stand before that byte, however far into
// a source block it lies.
TEST(ScanSourcePosixTest, AMirrorThatFailsPartWayKeepsTheBlocksWritten) {
  constexpr rlim_t kLimit = 256;
  test_support::TempDir folder;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_action;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &old_action), 0);
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Quotes shift the mirror against the source by a few bytes per block.
  const std::string pieces[] = {"x := 'it''s'; { note } ", "'{'}", "{ comment with 'quote' } "};
  for (size_t lead = 0; lead < 40; ++lead) {
    std::string source(lead, 'a');
    for (size_t i = 0; source.size() < 3000; ++i) source += pieces[i % 3];
    // The model's counts before the byte that writes mirror byte 384.
    ScanModel before;
    ScanModelState state = ScanModelState::kCode;
    for (char c : source) {
      ScanModel next = before;
      StepScanModel(next, state, c);
      if (next.mirror.size() > kLimit + 128) break;
      before = next;
    }
    SCOPED_TRACE(testing::Message() << lead << " bytes ahead");
    folder.Write("source", source);
    console::TextChannel source_channel;
    console::TextChannel mirror_channel;
    console::PendingIOError = 0;
    console::CreateForWriting(mirror_channel, folder.File("mirror"));
    console::OpenForReading(source_channel, folder.File("source"));
    CommentCount = 0;
    OtherCount = 0;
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
  sigaction(SIGXFSZ, &old_action, nullptr);
}

}  // namespace
}  // namespace commentmeter
