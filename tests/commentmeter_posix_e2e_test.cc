// commentmeter where Linux alone can run it: names and folders as POSIX
// allows them, modes and other users, FIFOs, limits and a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "tests/commentmeter_cases.h"
#include "tests/process_posix.h"
#include "tests/support/read_all.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged_posix.h"

namespace e2e::commentmeter {
namespace {

using test_support::RunUnprivileged;
using test_support::TempDir;

TEST(CommentmeterTest, NameIsUsedExactlyAsTyped) {
  TempDir dir;
  dir.Write(".dpr", "{}");
  dir.Write(" x.dpr.dpr", "x");
  EXPECT_EQ(Measure(dir, "\r\n\r\n").out, kPrompt + Report("      2", "      2", " 100.0"));
  EXPECT_TRUE(dir.Exists(".cmt"));
  EXPECT_EQ(Measure(dir, " x.dpr\r\n\r\n").exit_code, 0);
  EXPECT_EQ(dir.Read(" x.dpr.cmt"), " ");
}

TEST(CommentmeterTest, LineFeedOnlyInputRunsIntoTheName) {
  TempDir dir;
  // Without a CR the name runs on over the LF and up to the end of the input.
  dir.Write("p\nq.dpr", "x");
  EXPECT_EQ(Measure(dir, "p\nq").exit_code, 0);
  EXPECT_TRUE(dir.Exists("p\nq.cmt"));
}

struct OpenFailure {
  const char* name;
  const char* message;
  bool mirror_stays;  // whether the (empty) mirror file stands afterwards
};

void PrintTo(const OpenFailure& c, std::ostream* out) { *out << c.name; }

class OpenFailureTest : public testing::TestWithParam<OpenFailure> {};

TEST_P(OpenFailureTest, ReportsTheCode) {
  TempDir dir;
  mkdir(dir.File("folder").c_str(), 0755);
  mkdir(dir.File("src.dpr").c_str(), 0755);
  mkdir(dir.File("mir.cmt").c_str(), 0755);
  const OpenFailure& c = GetParam();
  Outcome outcome = Measure(dir, std::string(c.name) + "\r\n\r\n");
  ExpectFailure(outcome, kPrompt, "EInOutError", c.message);
  EXPECT_EQ(dir.Exists(std::string(c.name) + ".cmt"), c.mirror_stays) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Names, OpenFailureTest,
                         testing::Values(
                             // A folder on the path is missing: the mirror cannot be created.
                             OpenFailure{"nowhere/prog", "Invalid filename", false},
                             // The source is a folder.
                             OpenFailure{"src", "File access denied", true},
                             // The mirror's name is taken by a folder.
                             OpenFailure{"mir", "File access denied", true},
                             // Missing source inside an existing folder.
                             OpenFailure{"folder/prog", "File not found", true}));

TEST(CommentmeterTest, MirrorInAFolderThatRefusesNewFiles) {
  TempDir dir;
  // sysfs lets nobody, root included, create a file.
  ExpectFailure(Measure(dir, "/sys/commentmeter-test\r\n\r\n"), kPrompt, "EInOutError",
                "File access denied");
  EXPECT_FALSE(std::filesystem::exists("/sys/commentmeter-test.cmt"));
}

// The outcome of a run as the user nobody, when the tests run as root. That
// user may not reach the build's own program (a checkout under /root, or
// in a folder from mktemp -d, is open to its owner alone), so it runs a
// copy in a folder open to all.
Outcome MeasureUnprivileged(const TempDir& dir, const std::string& input) {
  TempDir reachable;
  chmod(reachable.path().c_str(), 0755);
  const std::string copy = reachable.File(e2e::ProgramFile("commentmeter"));
  std::filesystem::copy_file(e2e::ProgramPath("commentmeter"), copy);
  chmod(copy.c_str(), 0755);
  Launch launch = InFolder(dir, input);
  launch.program = copy;
  launch.built_copy = true;
  std::string result = RunUnprivileged([&] {
    Outcome outcome = e2e::Run(launch);
    return std::to_string(outcome.exit_code) + "\n" + outcome.err + "\n" + outcome.out;
  });
  Outcome outcome;
  size_t first = result.find('\n');
  size_t second = first == std::string::npos ? first : result.find('\n', first + 1);
  if (second == std::string::npos) return outcome;
  outcome.exit_code = std::stoi(result.substr(0, first));
  outcome.err = result.substr(first + 1, second - first - 1);
  outcome.out = result.substr(second + 1);
  return outcome;
}

TEST(CommentmeterTest, UnreadableSource) {
  TempDir dir;
  // The folder is open to all; only the source's own bits stand in the way.
  chmod(dir.path().c_str(), 0777);
  dir.Write("locked.dpr", "{x}");
  chmod(dir.File("locked.dpr").c_str(), 0);
  ExpectFailure(MeasureUnprivileged(dir, "locked\r\n\r\n"), kPrompt, "EInOutError",
                "File access denied");
  EXPECT_EQ(dir.Read("locked.cmt"), "");
}

// A mirror whose name leads to the source itself would empty the source
// before it is read: the run stops first, and the file keeps every byte.
TEST(CommentmeterTest, MirrorThatIsTheSourceIsRefusedBeforeAnythingIsEmptied) {
  const std::string source = "program s; { the only copy }\r\n";
  struct LinkCase {
    const char* name;
    std::function<void(const TempDir&)> make;
  };
  const LinkCase cases[] = {
      {"mirror a link to the source",
       [&](const TempDir& dir) {
         dir.Write("s.dpr", source);
         ASSERT_EQ(symlink("s.dpr", dir.File("s.cmt").c_str()), 0);
       }},
      {"source a link to the mirror",
       [&](const TempDir& dir) {
         dir.Write("s.cmt", source);
         ASSERT_EQ(symlink(dir.File("s.cmt").c_str(), dir.File("s.dpr").c_str()), 0);
       }},
      {"hard links",
       [&](const TempDir& dir) {
         dir.Write("s.dpr", source);
         ASSERT_EQ(link(dir.File("s.dpr").c_str(), dir.File("s.cmt").c_str()), 0);
       }},
      {"both links to one file",
       [&](const TempDir& dir) {
         dir.Write("real", source);
         ASSERT_EQ(symlink("real", dir.File("s.dpr").c_str()), 0);
         ASSERT_EQ(symlink("real", dir.File("s.cmt").c_str()), 0);
       }},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    Outcome outcome = Measure(dir, "s\r\n\r\n");
    ExpectFailure(outcome, kPrompt, "EInOutError", "I/O error 32");
    EXPECT_EQ(dir.Read("s.dpr"), source);
    EXPECT_EQ(dir.Read("s.cmt"), source);
  }
}

// When the source cannot be looked at for a reason other than its absence,
// nobody can tell whether the mirror is the source: the run ends with that
// error before the mirror is emptied. A source that is simply not there
// (also behind a link into a file taken for a folder) leaves the empty
// mirror, as a missing source does.
TEST(CommentmeterTest, SourceThatCannotBeLookedAtEndsTheRunBeforeTheMirrorIsEmptied) {
  struct LookCase {
    const char* name;
    const char* link_target;  // where s.dpr leads; "%s" stands for the test's folder
    bool unprivileged;        // permission bits stop only an ordinary user
    const char* message;
    const char* mirror_after;
  };
  const std::string long_component(300, 'x');
  const LookCase cases[] = {
      {"a link to itself", "s.dpr", false, "I/O error 31", "keep"},
      {"a name too long behind a link", long_component.c_str(), false, "I/O error 206", "keep"},
      {"a folder nobody may search", "%s/locked/s.dpr", true, "File access denied", "keep"},
      {"a file taken for a folder", "plain/s.dpr", false, "Invalid filename", ""},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    chmod(dir.path().c_str(), 0777);
    mkdir(dir.File("locked").c_str(), 0755);
    dir.Write("locked/s.dpr", "{x}");
    chmod(dir.File("locked").c_str(), 0);
    dir.Write("plain", "");
    dir.Write("s.cmt", "keep");
    chmod(dir.File("s.cmt").c_str(), 0666);
    std::string target = std::regex_replace(c.link_target, std::regex("%s"), dir.path());
    ASSERT_EQ(symlink(target.c_str(), dir.File("s.dpr").c_str()), 0);
    Outcome outcome =
        c.unprivileged ? MeasureUnprivileged(dir, "s\r\n\r\n") : Measure(dir, "s\r\n\r\n");
    ExpectFailure(outcome, kPrompt, "EInOutError", c.message);
    EXPECT_EQ(dir.Read("s.cmt"), c.mirror_after);
    chmod(dir.File("locked").c_str(), 0755);
  }
}

// However long the name line, only a little of it is kept: a name of 64 MB
// without a line end is read to its end and fails as any overlong name does.
TEST(CommentmeterTest, EndlessNameLineEndsWithTheOverlongNameReport) {
  TempDir dir;
  for (const char* generator :
       {"head -c 67108864 /dev/zero", "yes n | tr -d '\\n' | head -c 67108864"}) {
    SCOPED_TRACE(generator);
    Launch launch = InFolder(dir, "");
    launch.program = "/bin/bash";
    launch.args = {
        "-c", std::string(generator) + " | " + e2e::ShellCommand(e2e::ProgramPath("commentmeter"))};
    ExpectFailure(e2e::Run(launch), kPrompt, "EInOutError", "Invalid filename");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CommentmeterTest, NewMirrorIsNoMoreOpenThanItsSource) {
  TempDir dir;
  mode_t old_mask = umask(022);
  dir.Write("secret.dpr", "{x}");
  chmod(dir.File("secret.dpr").c_str(), 0600);
  dir.Write("open.dpr", "{x}");
  chmod(dir.File("open.dpr").c_str(), 0666);
  dir.Write("kept.dpr", "{x}");
  chmod(dir.File("kept.dpr").c_str(), 0600);
  dir.Write("kept.cmt", "old");
  chmod(dir.File("kept.cmt").c_str(), 0644);
  for (const char* name : {"secret", "open", "kept"}) {
    EXPECT_EQ(Measure(dir, std::string(name) + "\r\n\r\n").exit_code, 0) << name;
  }
  umask(old_mask);
  auto mode = [&](const char* name) {
    struct stat info;
    return stat(dir.File(name).c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
  };
  EXPECT_EQ(mode("secret.cmt"), 0600u);
  EXPECT_EQ(mode("open.cmt"), 0644u);  // the umask still applies
  EXPECT_EQ(mode("kept.cmt"), 0644u);  // an existing mirror keeps its own
  EXPECT_EQ(dir.Read("kept.cmt"), "{x}");
}

TEST(CommentmeterTest, OverlongOrNulNamesAreRefusedNotShortened) {
  TempDir dir;
  std::string long_name(300, 'n');
  ExpectFailure(Measure(dir, long_name + "\r\n\r\n"), kPrompt, "EInOutError", "Invalid filename");
  std::string nul_name = std::string("a\0b", 3);
  ExpectFailure(Measure(dir, nul_name + "\r\n\r\n"), kPrompt, "EInOutError", "I/O error 123");
  EXPECT_FALSE(dir.Exists("a"));
  EXPECT_FALSE(dir.Exists("a.cmt"));
}

TEST(CommentmeterTest, FailedWriteMidScanKeepsTheWrittenBlocks) {
  TempDir dir;
  dir.Write("p.dpr", "{" + std::string(5000, 'c') + "}");
  // A file size limit of 2 blocks of 1024 bytes makes the mirror's write fail.
  Launch launch = InFolder(dir, "p\r\n\r\n");
  launch.args = {"-c", "ulimit -f 2; exec " + e2e::ShellCommand(e2e::ProgramPath("commentmeter"))};
  launch.program = "/bin/bash";
  Outcome outcome = e2e::Run(launch);
  ExpectFailure(outcome, kPrompt, "EInOutError", "I/O error 112");
  EXPECT_EQ(dir.Read("p.cmt"), "{" + std::string(2047, 'c'));
}

// Whether some process holds a lock on the file at `path`.
bool Locked(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  // "1: FLOCK  ADVISORY  WRITE 1234 00:2d:5678 0 EOF", the inode after the
  // device.
  std::istringstream locks(test_support::ReadAll("/proc/locks"));
  std::string inode = ":" + std::to_string(info.st_ino) + " ";
  for (std::string line; std::getline(locks, line);) {
    if (line.find(inode) != std::string::npos) return true;
  }
  return false;
}

TEST(CommentmeterTest, MirrorHeldByAnotherRunIsASharingViolation) {
  TempDir dir;
  mkfifo(dir.File("held.dpr").c_str(), 0644);
  // The first run creates the mirror and then waits for its source to open.
  Launch first = InFolder(dir, "held\r\n\r\n");
  std::thread first_run([&] {
    Outcome outcome = e2e::Run(first);
    EXPECT_EQ(outcome.out, kPrompt + Report("      2", "      2", " 100.0"));
  });
  // It locks the mirror a moment after making it.
  for (int i = 0; i < 1000 && !Locked(dir.File("held.cmt")); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ExpectFailure(Measure(dir, "held\r\n\r\n"), kPrompt, "EInOutError", "I/O error 32");
  // Without a reader (the first run gone wrong) a blocking open would wait
  // for ever; a non-blocking one fails instead, so retry up to a deadline.
  int fifo = -1;
  for (int i = 0; i < 500 && fifo < 0; ++i) {
    fifo = open(dir.File("held.dpr").c_str(), O_WRONLY | O_NONBLOCK);
    if (fifo < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (fifo < 0) {
    // Let the first run end, if it is still there, before failing.
    first_run.join();
    FAIL() << "the first run never opened its source";
  }
  ASSERT_EQ(write(fifo, "{}", 2), 2);
  close(fifo);
  first_run.join();
  EXPECT_EQ(dir.Read("held.cmt"), "{}");
}

// Output to a pipe waits for a full 128-byte block: while the program waits
// for the final Enter, fewer than 128 bytes are pending and none has arrived.
TEST(CommentmeterTest, PipedOutputComesInBlocks) {
  TempDir dir;
  dir.Write("p.dpr", "{a}b");
  e2e::Running running(InFolder(dir, "p\r\n"));
  // The mirror is closed before the report, so once it is complete the
  // report is in the buffer.
  for (int i = 0; i < 500 && dir.Read("p.cmt").size() < 4; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(running.PendingOutput(), 0);
  Outcome outcome = running.Finish();
  EXPECT_EQ(outcome.out, kPrompt + Report("      4", "      3", "  75.0"));
  EXPECT_EQ(outcome.exit_code, 0);
}

TEST(CommentmeterTest, PromptIsVisibleOnATerminalBeforeInput) {
  TempDir dir;
  dir.Write("p.dpr", "{a}b");
  e2e::PtySession session(e2e::ProgramPath("commentmeter"), dir.path());
  EXPECT_EQ(session.ReadUntil(kPrompt), kPrompt);
  session.Type("p\r");
  // The terminal echoes the name; the report follows before the wait.
  std::string shown = session.ReadUntil("% commentaar\r\n");
  EXPECT_EQ(shown, kPrompt + "p\n" + Report("      4", "      3", "  75.0"));
  EXPECT_EQ(session.ReadFor(200), shown);
  session.Type("\r");
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(session.error_output(), "");
}

TEST(CommentmeterTest, EndOfTerminalInputEndsTheWait) {
  TempDir dir;
  dir.Write("p.dpr", "x");
  e2e::PtySession session(e2e::ProgramPath("commentmeter"), dir.path());
  session.ReadUntil(kPrompt);
  session.Type("p\r");
  session.ReadUntil("% commentaar\r\n");
  session.Type("\x04");
  EXPECT_EQ(session.Wait(), 0);
}

TEST(CommentmeterTest, UnusableStandardStreams) {
  TempDir dir;
  dir.Write("p.dpr", "x");
  Launch full = InFolder(dir, "p\r\n\r\n");
  full.output = Stdout::File("/dev/full");
  Outcome on_full = e2e::Run(full);
  EXPECT_EQ(on_full.exit_code, 1);
  EXPECT_EQ(on_full.err, "");

  Launch closed = InFolder(dir, "p\r\n\r\n");
  closed.output = Stdout::Closed();
  Outcome on_closed = e2e::Run(closed);
  EXPECT_EQ(on_closed.exit_code, 1);
  EXPECT_EQ(on_closed.err, "");
  // The prompt's write fails first; no file is touched.
  EXPECT_FALSE(dir.Exists("p.cmt"));

  Launch no_input = InFolder(dir, "");
  no_input.input = Stdin::Closed();
  ExpectFailure(e2e::Run(no_input), kPrompt, "EInOutError", "I/O error 6");

  Launch folder_input = InFolder(dir, "");
  folder_input.input = Stdin::File(dir.path());
  ExpectFailure(e2e::Run(folder_input), kPrompt, "EInOutError", "File access denied");

  Launch early_reader = InFolder(dir, "p\r\n\r\n");
  early_reader.output = Stdout::ReaderThatStopsAfter(10);
  Outcome cut = e2e::Run(early_reader);
  EXPECT_EQ(cut.out, kPrompt.substr(0, 10));
  EXPECT_EQ(cut.err, "");
}

}  // namespace
}  // namespace e2e::commentmeter
