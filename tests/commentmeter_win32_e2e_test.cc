// commentmeter.exe where only Windows can run it: the I/O errors exactly as
// the system reports them, device names, hard links and sharing.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <regex>

#include "tests/commentmeter_cases.h"

namespace {

using e2e::Outcome;
using e2e::commentmeter::InFolder;
using e2e::commentmeter::kPrompt;
using e2e::commentmeter::Report;
using test_support::TempDir;

// The report of a failed check of I/O, after the prompt.
void ExpectFailure(const Outcome& outcome, const std::string& message) {
  e2e::commentmeter::ExpectFailure(outcome, kPrompt, "EInOutError", message);
}

struct OpenFailure {
  const char* name;
  std::string typed;  // the name line
  const char* message;
};

void PrintTo(const OpenFailure& c, std::ostream* out) { *out << c.name; }

class OpenFailureTest : public testing::TestWithParam<OpenFailure> {};

TEST_P(OpenFailureTest, ReportsTheSystemsErrorNumber) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("dir.dpr"));
  ExpectFailure(e2e::Run(InFolder(dir, GetParam().typed + "\r\n\r\n")), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, OpenFailureTest,
    testing::Values(OpenFailure{"MissingSource", "missing", "File not found"},
                    OpenFailure{"MissingFolder", "nowhere\\prog", "Invalid filename"},
                    OpenFailure{"FolderAsSource", "dir", "File access denied"}),
    [](const testing::TestParamInfo<OpenFailure>& param_info) {
      return std::string(param_info.param.name);
    });

// A device name is the device, with any extension: a mirror on a device is
// written, never cut, and a source there gives what it has. The null device
// reads as an empty source; so does a serial port (AUX is the first one)
// that is there, giving only what has arrived; a port that is not there,
// or not ours, gives the system's own error.
TEST(CommentmeterWin32Test, DeviceNames) {
  const std::string kEmptySourceReport = kPrompt + Report("      1", "      0", "   0.0");
  TempDir dir;
  Outcome outcome = e2e::Run(InFolder(dir, "NUL\r\n\r\n"));
  EXPECT_EQ(outcome.out, kEmptySourceReport);
  EXPECT_EQ(outcome.exit_code, 0);
  for (const char* port : {"AUX", "COM1"}) {
    SCOPED_TRACE(port);
    HANDLE probe = CreateFileA(port, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = GetLastError();
    if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
    outcome = e2e::Run(InFolder(dir, std::string(port) + "\r\n\r\n"));
    if (probe != INVALID_HANDLE_VALUE) {
      EXPECT_EQ(outcome.out, kEmptySourceReport);
      EXPECT_EQ(outcome.exit_code, 0);
    } else {
      ExpectFailure(outcome, error == ERROR_FILE_NOT_FOUND  ? "File not found"
                             : error == ERROR_ACCESS_DENIED ? "File access denied"
                                                            : "I/O error " + std::to_string(error));
    }
  }
  EXPECT_FALSE(dir.Exists("NUL.cmt"));
}

// A mirror that is another name of the source, through a hard link, is
// refused before anything is emptied: the source keeps every byte.
TEST(CommentmeterWin32Test, MirrorThatIsTheSourceIsRefused) {
  TempDir dir;
  dir.Write("s.dpr", "{keep} this");
  ASSERT_TRUE(CreateHardLinkA(dir.File("s.cmt").c_str(), dir.File("s.dpr").c_str(), nullptr));
  ExpectFailure(e2e::Run(InFolder(dir, "s\r\n\r\n")), "I/O error 32");
  EXPECT_EQ(dir.Read("s.dpr"), "{keep} this");
}

// A name line without end is consumed whole, and no path can hold it.
TEST(CommentmeterWin32Test, EndlessNameLineIsAnInvalidFilename) {
  TempDir dir;
  ExpectFailure(e2e::Run(InFolder(dir, std::string(1 << 20, 'n'))), "Invalid filename");
}

// The host path of a Windows path, as Wine maps it; empty outside Wine.
std::string HostPath(const std::string& path) {
  using ToUnix = char*(CDECL*)(const wchar_t*);
  auto to_unix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
  if (to_unix == nullptr) return "";
  std::wstring wide(path.begin(), path.end());
  char* unix_path = to_unix(wide.c_str());
  std::string result = unix_path != nullptr ? unix_path : "";
  HeapFree(GetProcessHeap(), 0, unix_path);
  return result;
}

bool WaitFor(const TempDir& dir, const char* name) {
  for (int i = 0; i < 500; ++i) {
    if (dir.Exists(name)) return true;
    Sleep(10);
  }
  return false;
}

// A source that keeps its reader waiting. Under Wine that is a FIFO of the
// host, kept open for writing by a small host helper until it is let go;
// the helper also removes the FIFO, which Windows calls cannot.
class WaitingSource {
 public:
  WaitingSource(const TempDir& dir, const std::string& name) : dir_(dir) {
    std::string host_dir = HostPath(dir.path());
    if (host_dir.empty()) {
      ADD_FAILURE() << "needs Wine to start a host helper";
      return;
    }
    std::string helper =
        "/bin/sh -c \"cd '" + host_dir + "' && mkfifo " + name + " && exec 3<>" + name +
        " && : > ready && while [ ! -e release ]; do sleep 0.02; done; rm " + name + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessA(nullptr, helper.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_);
    EXPECT_TRUE(started_ && WaitFor(dir, "ready"));
  }

  ~WaitingSource() {
    if (!started_) return;
    Release();
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }

  // The reader then meets the end of the data.
  void Release() {
    if (!released_) dir_.Write("release", "");
    released_ = true;
  }

 private:
  const TempDir& dir_;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
  bool released_ = false;
};

TEST(CommentmeterWin32Test, MirrorHeldByAnotherRunIsASharingViolation) {
  TempDir dir;
  WaitingSource source(dir, "held.dpr");
  e2e::Running first(InFolder(dir, "held\r\n\r\n"));
  // The first run holds its mirror while it waits for the source.
  ASSERT_TRUE(WaitFor(dir, "held.cmt"));
  ExpectFailure(e2e::Run(InFolder(dir, "held\r\n\r\n")), "I/O error 32");

  source.Release();
  Outcome outcome = first.Finish();
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, kPrompt + Report("      1", "      0", "   0.0"));
}

}  // namespace
