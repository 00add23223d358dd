// Runs the scan on a source written to a file of a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "commentmeter/scan_source.h"
#include "console/checks.h"
#include "console/text_channel.h"
#include "tests/support/read_all.h"
#include "tests/support/temp_dir.h"

namespace commentmeter {

// Scans `source` from counts that start at `comment` and `other`; returns
// the mirror as it stands once both channels are closed.
inline std::string ScanFile(const test_support::TempDir& folder, const std::string& text,
                            int32_t comment, int32_t other) {
  std::string source_path = folder.File("source");
  std::string mirror_path = folder.File("mirror");
  folder.Write("source", text);
  console::TextChannel source;
  console::TextChannel mirror;
  console::PendingIOError = 0;
  console::CreateForWriting(mirror, mirror_path);
  console::OpenForReading(source, source_path);
  CommentCount = comment;
  OtherCount = other;
  try {
    ScanSource(source, mirror);
  } catch (...) {
    console::CloseChannel(source);
    console::CloseChannel(mirror);
    throw;
  }
  console::CloseChannel(source);
  console::CloseChannel(mirror);
  EXPECT_EQ(console::PendingIOError, 0);
  return test_support::ReadAll(mirror_path);
}

}  // namespace commentmeter
