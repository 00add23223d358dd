// ScanSource over arbitrary bytes against a small independent model of the
// three states: the mirror and both counters must agree.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commentmeter/scan_source.h"
#include "console/text_channel.h"
#include "tests/support/memory_file_posix.h"
#include "tests/support/scan_model.h"

// Scans each input, an empty one too, from one memory file into another and aborts on the first
// mismatch, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string source(reinterpret_cast<const char*>(bytes), size);
  test_support::MemoryFile source_file(source);
  test_support::MemoryFile mirror_file("");
  console::TextChannel source_channel;
  console::TextChannel mirror_channel;
  console::PendingIOError = 0;
  console::CreateForWriting(mirror_channel, mirror_file.Path());
  console::OpenForReading(source_channel, source_file.Path());
  // The counters are globals and the fuzzer calls this function repeatedly in one process, so
  // counts left by the previous input would spoil the comparison.
  commentmeter::CommentCount = 0;
  commentmeter::OtherCount = 0;
  commentmeter::ScanSource(source_channel, mirror_channel);
  console::CloseChannel(source_channel);
  // Closing passes on text still held in the channel, so the mirror must be closed before its
  // contents are compared.
  console::CloseChannel(mirror_channel);
  if (console::PendingIOError != 0) abort();
  ScanModel model = ExpectedScan(source);
  if (mirror_file.Contents() != model.mirror) abort();
  if (commentmeter::CommentCount != model.comment || commentmeter::OtherCount != model.other)
    abort();
  return 0;
}
