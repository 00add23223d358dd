// commentmeter.exe run for real: the worked example with its files on disk,
// and the I/O errors exactly as the system reports them.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/win32/process_win32.h"

namespace {

using e2e::Launch;
using e2e::Outcome;
using test_support::TempDir;

const std::string kPrompt = "welk programma is te beoordelen : ";

Launch InFolder(const TempDir& dir, const std::string& input) {
  Launch launch;
  launch.program = e2e::ProgramPath("commentmeter");
  launch.cwd = dir.path();
  launch.input = e2e::Stdin::Text(input);
  return launch;
}

void ExpectFailure(const Outcome& outcome, const std::string& message) {
  std::regex report(kPrompt +
                    "Exception EInOutError in module commentmeter\\.exe at [0-9A-F]{8}\\.\n" +
                    message + "\\.\r\n");
  EXPECT_TRUE(std::regex_match(outcome.out, report)) << outcome.out;
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err, "");
}

TEST(CommentmeterWin32Test, WorkedExample) {
  TempDir dir;
  dir.Write("prog.dpr", "{a}b");
  Outcome outcome = e2e::Run(InFolder(dir, "prog\r\n\r\n"));
  EXPECT_EQ(outcome.out, kPrompt +
                             "      4 karakters in totaal\r\n"
                             "      3 karakters commentaar\r\n"
                             "  75.0% commentaar\r\n");
  EXPECT_EQ(dir.Read("prog.cmt"), "{a} ");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.err, "");
}

TEST(CommentmeterWin32Test, RedirectedOutputHoldsTheDialogue) {
  TempDir dir;
  dir.Write("prog.dpr", "{a}b");
  Launch launch = InFolder(dir, "prog\r\n\r\n");
  launch.output = e2e::Stdout::File(dir.File("out.txt"));
  Outcome outcome = e2e::Run(launch);
  EXPECT_EQ(dir.Read("out.txt"), kPrompt +
                                     "      4 karakters in totaal\r\n"
                                     "      3 karakters commentaar\r\n"
                                     "  75.0% commentaar\r\n");
  EXPECT_EQ(outcome.exit_code, 0);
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
  const std::string kEmptySourceReport = kPrompt +
                                         "      1 karakters in totaal\r\n"
                                         "      0 karakters commentaar\r\n"
                                         "   0.0% commentaar\r\n";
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

TEST(CommentmeterWin32Test, MissingSourceLeavesAnEmptyMirror) {
  TempDir dir;
  ExpectFailure(e2e::Run(InFolder(dir, "gone\r\n\r\n")), "File not found");
  EXPECT_TRUE(dir.Exists("gone.cmt"));
  EXPECT_EQ(dir.Read("gone.cmt"), "");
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
  EXPECT_EQ(outcome.out, kPrompt +
                             "      1 karakters in totaal\r\n"
                             "      0 karakters commentaar\r\n"
                             "   0.0% commentaar\r\n");
}

}  // namespace
