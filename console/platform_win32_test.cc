#include <windows.h>
// The layer's own CreateFile, not the system's A/W macro.
#undef CreateFile

#include <gtest/gtest.h>

#include <string>

#include "console/platform.h"

namespace {

// A folder of its own for one test, removed with everything in it.
class Win32PlatformTest : public testing::Test {
 protected:
  void SetUp() override {
    char base[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof base, base), 0u);
    folder_ = std::string(base) + "platform_test_" + std::to_string(GetCurrentProcessId()) + "_" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
  }

  void TearDown() override {
    for (const std::string& file : files_) DeleteFileA(file.c_str());
    for (const std::string& dir : dirs_) RemoveDirectoryA(dir.c_str());
    RemoveDirectoryA(folder_.c_str());
  }

  std::string Path(const std::string& name) {
    files_.push_back(folder_ + "\\" + name);
    return files_.back();
  }

  std::string Dir(const std::string& name) {
    dirs_.push_back(folder_ + "\\" + name);
    CreateDirectoryA(dirs_.back().c_str(), nullptr);
    return dirs_.back();
  }

  void WriteAll(const std::string& path, const std::string& content) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    ::CloseHandle(file);
  }

  std::string folder_;
  std::vector<std::string> files_;
  std::vector<std::string> dirs_;
};

uint32_t OpenError(const std::string& path, platform::Access access) {
  platform::Handle handle = platform::CreateFile(path.c_str(), access);
  if (handle != platform::kInvalidHandle) {
    platform::CloseHandle(handle);
    return 0;
  }
  return platform::GetLastError();
}

TEST_F(Win32PlatformTest, OpenFailuresCarryTheSystemsOwnErrorNumbers) {
  std::string folder = Dir("sub");
  EXPECT_EQ(OpenError(Path("missing.dpr"), platform::Access::kRead), 2u);
  EXPECT_EQ(OpenError(folder_ + "\\nowhere\\x.dpr", platform::Access::kRead), 3u);
  EXPECT_EQ(OpenError(folder_ + "\\nowhere\\x.cmt", platform::Access::kWrite), 3u);
  EXPECT_EQ(OpenError(folder, platform::Access::kRead), 5u);
  EXPECT_EQ(OpenError(folder, platform::Access::kWrite), 5u);
}

TEST_F(Win32PlatformTest, OthersMayReadAnOpenFileButNotWriteIt) {
  std::string path = Path("shared.cmt");
  platform::Handle writer = platform::CreateFile(path.c_str(), platform::Access::kWrite);
  ASSERT_NE(writer, platform::kInvalidHandle);
  EXPECT_EQ(OpenError(path, platform::Access::kWrite), 32u);
  EXPECT_EQ(OpenError(path, platform::Access::kRead), 0u);
  platform::CloseHandle(writer);

  platform::Handle reader = platform::CreateFile(path.c_str(), platform::Access::kRead);
  ASSERT_NE(reader, platform::kInvalidHandle);
  EXPECT_EQ(OpenError(path, platform::Access::kRead), 0u);
  EXPECT_EQ(OpenError(path, platform::Access::kWrite), 32u);
  platform::CloseHandle(reader);
}

TEST_F(Win32PlatformTest, CreatingForWritingEmptiesAnExistingFile) {
  std::string path = Path("old.cmt");
  WriteAll(path, "old text");
  platform::Handle handle = platform::CreateFile(path.c_str(), platform::Access::kWrite);
  ASSERT_NE(handle, platform::kInvalidHandle);
  EXPECT_EQ(platform::GetFileType(handle), platform::FileType::kDiskOrPipe);
  EXPECT_TRUE(platform::WriteFile(handle, "new", 3));
  EXPECT_TRUE(platform::CloseHandle(handle));

  handle = platform::CreateFile(path.c_str(), platform::Access::kRead);
  ASSERT_NE(handle, platform::kInvalidHandle);
  char buffer[128];
  int32_t count = -1;
  EXPECT_TRUE(platform::ReadFile(handle, buffer, sizeof buffer, &count));
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "new");
  EXPECT_TRUE(platform::ReadFile(handle, buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 0);
  platform::CloseHandle(handle);
}

TEST_F(Win32PlatformTest, AClosedPipeReadsAsBrokenAndTheLayerTakesThatAsTheEnd) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  platform::Handle reader = reinterpret_cast<platform::Handle>(read_end);
  platform::Handle writer = reinterpret_cast<platform::Handle>(write_end);
  EXPECT_EQ(platform::GetFileType(reader), platform::FileType::kDiskOrPipe);
  EXPECT_TRUE(platform::WriteFile(writer, "ab", 2));
  platform::CloseHandle(writer);
  char buffer[128];
  int32_t count = -1;
  EXPECT_TRUE(platform::ReadFile(reader, buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(platform::ReadFile(reader, buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(platform::GetLastError(), platform::kErrorBrokenPipe);
  platform::CloseHandle(reader);
}

TEST_F(Win32PlatformTest, AWriteToAPipeWithoutReaderFailsWithTheSystemsNumber) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  ::CloseHandle(read_end);
  platform::Handle writer = reinterpret_cast<platform::Handle>(write_end);
  EXPECT_FALSE(platform::WriteFile(writer, "ab", 2));
  EXPECT_EQ(platform::GetLastError(), static_cast<uint32_t>(ERROR_NO_DATA));
  platform::CloseHandle(writer);
}

TEST_F(Win32PlatformTest, TheNullDeviceIsACharacterDevice) {
  platform::Handle handle = platform::CreateFile("NUL", platform::Access::kWrite);
  ASSERT_NE(handle, platform::kInvalidHandle);
  EXPECT_EQ(platform::GetFileType(handle), platform::FileType::kCharDevice);
  EXPECT_TRUE(platform::WriteFile(handle, "x", 1));
  platform::CloseHandle(handle);
}

TEST_F(Win32PlatformTest, ClosingAnInvalidHandleFailsWithSix) {
  EXPECT_FALSE(platform::CloseHandle(reinterpret_cast<platform::Handle>(nullptr)));
  EXPECT_EQ(platform::GetLastError(), 6u);
}

}  // namespace
