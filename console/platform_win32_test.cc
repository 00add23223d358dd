/*
 * Exercises the platform layer against the real Windows file system, pipes and access lists, and
 * checks both the results and the error numbers the layer saves. Files are made in a temporary
 * folder that each such test owns, while pipes are made with the system's own calls and handed to
 * the layer by casting their handles. A failed layer call is followed directly by
 * platform::GetLastError, since a later failure would replace the saved number. Expected numbers
 * are mostly written out as literals, so a changed constant in the layer cannot hide a changed
 * result.
 */
#include "console/windows_api.h"
#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "console/platform.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

// Gives 0 when the open succeeds and the layer's error number otherwise. The handle is closed
// before returning, so a successful probe holds no share on the file; a successful kWrite probe
// does, however, create or empty it.
uint32_t OpenError(const std::string& path, platform::Access access) {
  platform::Handle handle = platform::CreateFile(path.c_str(), access);
  if (handle == platform::kInvalidHandle) return platform::GetLastError();
  platform::CloseHandle(handle);
  return 0;
}

TEST(Win32PlatformTest, OpenFailuresCarryTheSystemsOwnErrorNumbers) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("sub"));
  // A missing last component is 2, a missing folder on the way to it is 3, and a folder opened as
  // if it were a file is 5. Opening for writing creates a file but no folders, so the third case
  // still gives 3.
  EXPECT_EQ(OpenError(dir.File("missing.dpr"), platform::Access::kRead), 2u);
  EXPECT_EQ(OpenError(dir.File("nowhere\\x.dpr"), platform::Access::kRead), 3u);
  EXPECT_EQ(OpenError(dir.File("nowhere\\x.cmt"), platform::Access::kWrite), 3u);
  EXPECT_EQ(OpenError(dir.File("sub"), platform::Access::kRead), 5u);
  EXPECT_EQ(OpenError(dir.File("sub"), platform::Access::kWrite), 5u);
}

// Readers share a file with each other only: a file held for writing is
// refused to a second writer and to the layer's readers, though a reader
// that lets others write may look.
TEST(Win32PlatformTest, OthersMayReadAnOpenFileButNotWriteIt) {
  TempDir dir;
  std::string path = dir.File("shared.cmt");
  platform::Handle writer = platform::CreateFile(path.c_str(), platform::Access::kWrite);
  ASSERT_NE(writer, platform::kInvalidHandle);
  // The first writer shares reading only, so a second request to write is a sharing violation, 32.
  EXPECT_EQ(OpenError(path, platform::Access::kWrite), 32u);
  // Sharing is checked both ways: the writer lets others read, but this reader shares only reading
  // itself and so cannot join a handle already open for writing. The onlooker below passes because
  // it also shares writing.
  EXPECT_EQ(OpenError(path, platform::Access::kRead), 32u);
  HANDLE onlooker = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(onlooker, INVALID_HANDLE_VALUE);
  ::CloseHandle(onlooker);
  platform::CloseHandle(writer);

  platform::Handle reader = platform::CreateFile(path.c_str(), platform::Access::kRead);
  ASSERT_NE(reader, platform::kInvalidHandle);
  EXPECT_EQ(OpenError(path, platform::Access::kRead), 0u);
  // The refusal comes before CREATE_ALWAYS can empty the file, so the reader keeps its contents.
  EXPECT_EQ(OpenError(path, platform::Access::kWrite), 32u);
  platform::CloseHandle(reader);
}

TEST(Win32PlatformTest, CreatingForWritingEmptiesAnExistingFile) {
  TempDir dir;
  dir.Write("old.cmt", "old text");
  std::string path = dir.File("old.cmt");
  platform::Handle handle = platform::CreateFile(path.c_str(), platform::Access::kWrite);
  ASSERT_NE(handle, platform::kInvalidHandle);
  EXPECT_EQ(platform::GetFileType(handle), platform::FileType::kDiskOrPipe);
  // Three bytes over the eight of "old text": had the file not been emptied on opening, the read
  // below would give "new text".
  EXPECT_TRUE(platform::WriteFile(handle, "new", 3));
  EXPECT_TRUE(platform::CloseHandle(handle));

  handle = platform::CreateFile(path.c_str(), platform::Access::kRead);
  ASSERT_NE(handle, platform::kInvalidHandle);
  char buffer[128];
  int32_t count = -1;
  EXPECT_TRUE(platform::ReadFile(handle, buffer, sizeof buffer, &count));
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "new");
  // The end of a disk file is a successful read of 0 bytes, unlike the end of a pipe, which fails.
  EXPECT_TRUE(platform::ReadFile(handle, buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 0);
  platform::CloseHandle(handle);
}

TEST(Win32PlatformTest, AMirrorThatIsTheOriginIsRefusedUnemptied) {
  TempDir dir;
  dir.Write("s.dpr", "source");
  // Two names for one file, so comparing paths would not find the match; the layer has to compare
  // volume and file index.
  ASSERT_TRUE(CreateHardLinkA(dir.File("s.cmt").c_str(), dir.File("s.dpr").c_str(), nullptr));
  platform::Handle handle =
      platform::CreateFileFrom(dir.File("s.cmt").c_str(), dir.File("s.dpr").c_str());
  EXPECT_EQ(handle, platform::kInvalidHandle);
  EXPECT_EQ(platform::GetLastError(), 32u);
  // Read through the other name: the contents survive only because the layer compares identities
  // before it cuts the file.
  EXPECT_EQ(dir.Read("s.dpr"), "source");
}

TEST(Win32PlatformTest, AMirrorBesideItsOriginIsEmptied) {
  TempDir dir;
  dir.Write("s.dpr", "source");
  dir.Write("s.cmt", "old mirror");
  platform::Handle handle =
      platform::CreateFileFrom(dir.File("s.cmt").c_str(), dir.File("s.dpr").c_str());
  ASSERT_NE(handle, platform::kInvalidHandle);
  platform::CloseHandle(handle);
  EXPECT_EQ(dir.Read("s.cmt"), "");
  EXPECT_EQ(dir.Read("s.dpr"), "source");
}

// The rights that an access list allows each of its accounts, as text
// ("sid:mask"), generic rights spelled out.
std::vector<std::pair<std::string, ACCESS_MASK>> Allowed(const std::string& path) {
  // Stays empty when the list cannot be read or there is none, so callers must check for that
  // before they compare. Entries that deny rights are left out, and an account with several
  // entries appears several times.
  std::vector<std::pair<std::string, ACCESS_MASK>> allowed;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ACL* list = nullptr;
  if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS ||
      list == nullptr) {
    return allowed;
  }
  GENERIC_MAPPING file_rights{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                              FILE_ALL_ACCESS};
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(list, i, &entry)) continue;
    if (static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    char* sid = nullptr;
    ConvertSidToStringSidA(&ace->SidStart, &sid);
    // A copy is mapped, so that GENERIC_ALL, for example, becomes the bits of FILE_ALL_ACCESS and
    // two lists can be compared bit by bit.
    ACCESS_MASK rights = ace->Mask;
    MapGenericMask(&rights, &file_rights);
    allowed.emplace_back(sid != nullptr ? sid : "", rights);
    LocalFree(sid);
  }
  LocalFree(descriptor);
  return allowed;
}

// The account this process runs as, as a string SID.
std::string UserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return "";
  // Holds the TOKEN_USER and, behind it, the SID that its pointer leads to, so the SID must be
  // turned into text while the buffer lives. The alignment makes the cast below valid.
  alignas(TOKEN_USER) char buffer[256];
  DWORD size = 0;
  std::string text;
  char* sid = nullptr;
  if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
      ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
    text = sid;
    LocalFree(sid);
  }
  ::CloseHandle(token);
  return text;
}

// A new mirror may be read by nobody who may not read its source: it gets
// the source's own list, none of its folder's, less the right to run it.
// (Under Wine the lists stand for the host's mode bits, which cannot tell
// that right apart for the owner; the host's test looks at the modes.) The
// source's one account is the user by name: Wine gives the generic "owner
// rights" account no mode bits, and a source of mode 000 could then be
// looked at by root alone.
TEST(Win32PlatformTest, ANewMirrorGetsNoRightItsOriginLacks) {
  TempDir dir;
  dir.Write("s.dpr", "source");
  const std::string user = UserSid();
  ASSERT_FALSE(user.empty());
  PSECURITY_DESCRIPTOR owner_only = nullptr;
  // A protected list (P) with a single entry: all file rights (FA) for this user. Protection keeps
  // the folder's inheritable entries out.
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
      ("D:P(A;;FA;;;" + user + ")").c_str(), SDDL_REVISION_1, &owner_only, nullptr));
  ASSERT_TRUE(SetFileSecurityA(dir.File("s.dpr").c_str(), DACL_SECURITY_INFORMATION, owner_only));
  LocalFree(owner_only);
  auto source_rights = Allowed(dir.File("s.dpr"));
  ASSERT_FALSE(source_rights.empty());

  platform::Handle handle =
      platform::CreateFileFrom(dir.File("s.cmt").c_str(), dir.File("s.dpr").c_str());
  ASSERT_NE(handle, platform::kInvalidHandle);
  platform::CloseHandle(handle);
  auto mirror_rights = Allowed(dir.File("s.cmt"));
  // With an empty list the loop below would check nothing and pass.
  EXPECT_FALSE(mirror_rights.empty());
  for (const auto& [account, rights] : mirror_rights) {
    // Joins all the source's entries for this account; an account the source does not name stays
    // at 0, so any right it has in the mirror fails.
    ACCESS_MASK granted = 0;
    for (const auto& [source_account, source_granted] : source_rights) {
      if (source_account == account) granted |= source_granted;
    }
    // Only surplus rights count. A source mask of 0x1F01FF and a mirror mask of 0x1F01DF, which
    // lacks FILE_EXECUTE (0x20), leave 0.
    EXPECT_EQ(rights & ~granted, 0u) << account;
  }
  // Everyone's rights back, so that the folder can be removed.
  PSECURITY_DESCRIPTOR everyone = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
      "D:(A;;FA;;;WD)", SDDL_REVISION_1, &everyone, nullptr));
  for (const char* name : {"s.dpr", "s.cmt"}) {
    EXPECT_TRUE(SetFileSecurityA(dir.File(name).c_str(), DACL_SECURITY_INFORMATION, everyone));
  }
  LocalFree(everyone);
}

TEST(Win32PlatformTest, AClosedPipeReadsAsBroken) {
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
  // Bytes written before the writer closed are still delivered; only the next read finds the pipe
  // broken.
  EXPECT_TRUE(platform::ReadFile(reader, buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(platform::ReadFile(reader, buffer, sizeof buffer, &count));
  // The layer sets the count to 0 on failure too, so a caller never sees the old value.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(platform::GetLastError(), platform::kErrorBrokenPipe);
  platform::CloseHandle(reader);
}

TEST(Win32PlatformTest, AWriteToAPipeWithoutReaderFailsWithTheSystemsNumber) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  ::CloseHandle(read_end);
  platform::Handle writer = reinterpret_cast<platform::Handle>(write_end);
  EXPECT_FALSE(platform::WriteFile(writer, "ab", 2));
  // Writing to a pipe whose reader has gone gives ERROR_NO_DATA, not the ERROR_BROKEN_PIPE that a
  // read gets.
  EXPECT_EQ(platform::GetLastError(), static_cast<uint32_t>(ERROR_NO_DATA));
  platform::CloseHandle(writer);
}

TEST(Win32PlatformTest, TheNullDeviceIsACharacterDevice) {
  // The layer opens this with CREATE_ALWAYS like any path; the system resolves the name to the
  // device, which accepts and discards what is written.
  platform::Handle handle = platform::CreateFile("NUL", platform::Access::kWrite);
  ASSERT_NE(handle, platform::kInvalidHandle);
  EXPECT_EQ(platform::GetFileType(handle), platform::FileType::kCharDevice);
  EXPECT_TRUE(platform::WriteFile(handle, "x", 1));
  platform::CloseHandle(handle);
}

TEST(Win32PlatformTest, ClosingAnInvalidHandleFailsWithSix) {
  // The system's refusal, ERROR_INVALID_HANDLE, must reach the caller through the layer's saved
  // number.
  EXPECT_FALSE(platform::CloseHandle(reinterpret_cast<platform::Handle>(nullptr)));
  EXPECT_EQ(platform::GetLastError(), 6u);
}

}  // namespace
