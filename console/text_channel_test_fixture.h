// The fixtures of the text channel tests: a folder of files for each test,
// no I/O error pending before or after, and standard streams moved onto
// files. One class each for every file of cases, as the test framework
// wants one fixture per suite.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "console/text_channel.h"
#include "tests/support/read_all.h"
#include "tests/support/redirection.h"
#include "tests/support/temp_dir.h"

namespace console {

inline std::string Contents(const std::string& path) { return test_support::ReadAll(path); }

// The length of the file at `path`, or -1 when there is none.
inline std::intmax_t SizeOf(const std::string& path) {
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? -1 : static_cast<std::intmax_t>(size);
}

// Whether anything, a dangling link too, stands at `path`.
inline bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// What a write to a pipe without reader does to this process; defined with
// the cases for each system.
void LetBrokenPipesFailWrites();

// Whether this process's descriptor `fd` (0, 1 or 2) still stands for an
// open file.
bool DescriptorIsOpen(int fd);

class ChannelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LetBrokenPipesFailWrites(); }

  void SetUp() override { PendingIOError = 0; }

  void TearDown() override { PendingIOError = 0; }

  std::string Path(const std::string& name) const { return dir_.File(name); }

  std::string MakeFile(const std::string& name, const std::string& bytes) const {
    dir_.Write(name, bytes);
    return Path(name);
  }

  // A reading channel on a file holding `bytes`.
  void OpenOn(TextChannel& channel, const std::string& bytes) {
    OpenForReading(channel, MakeFile("input", bytes));
    ASSERT_EQ(PendingIOError, 0);
    ASSERT_EQ(channel.mode, ChannelMode::kInput);
  }

  test_support::TempDir dir_;
};

// The standard channels open themselves on first use and stay open.
class StandardChannelTest : public ChannelTest {
 protected:
  // Puts `path` (opened with `flags`) on descriptor `fd` until Restore.
  void Redirect(int fd, const std::string& path, int flags) {
    redirection_.emplace(fd, path, flags);
    ASSERT_TRUE(redirection_->ok());
    BindStandardChannels();
  }

  void Restore() {
    if (!redirection_) return;
    redirection_.reset();
    BindStandardChannels();
  }

  void TearDown() override {
    Restore();
    ChannelTest::TearDown();
  }

  std::optional<test_support::Redirection> redirection_;
};

}  // namespace console
