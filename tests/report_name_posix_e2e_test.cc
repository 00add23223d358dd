// The report names the program by the file that it was started from, and
// places the failure in it, whatever happens to that file while the program
// runs: a package upgrade deletes or replaces a program in use, a user
// renames it. The programs run from copies in a temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "tests/process_posix.h"
#include "tests/support/read_all.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

// How the copy is started.
enum class Start {
  kByPath,          // its full path
  kRelative,        // "./<file>" from its folder
  kByLink,          // a symbolic link "alias" to it
  kFromDescriptor,  // fexecve on an open descriptor: no name at all
};

// What happens to the started path once the program waits for input.
enum class Change { kNone, kDelete, kRename, kReplace };

// A program started from `dir` with pipes on its three standard streams.
class StartedProgram {
 public:
  StartedProgram(const TempDir& dir, const std::string& file, Start start) {
    int in[2];
    int out[2];
    int err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    std::string path = dir.File(file);
    if (start == Start::kByLink) {
      std::string link = dir.File("alias");
      if (symlink(path.c_str(), link.c_str()) != 0) throw std::runtime_error("symlink");
      path = link;
    }
    int descriptor = start == Start::kFromDescriptor ? open(path.c_str(), O_RDONLY) : -1;
    started_ = start == Start::kRelative ? "./" + file : path;
    bool emulated = e2e::CopyCommand(started_).size() > 1;
    // An emulator is given the descriptor by the name that the kernel gives
    // a program started from one.
    if (descriptor >= 0 && emulated) started_ = "/dev/fd/" + std::to_string(descriptor);
    pid_t test = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      e2e::DieWithParent(test);
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      signal(SIGPIPE, SIG_DFL);
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      char* envp[] = {nullptr};
      if (descriptor >= 0 && !emulated) {
        char* argv[] = {started_.data(), nullptr};
        fexecve(descriptor, argv, envp);
        _exit(127);
      }
      e2e::ExecCopy(started_, {}, envp);
      _exit(127);
    }
    if (descriptor >= 0) close(descriptor);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
  }
  ~StartedProgram() {
    if (!reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_}) {
      if (fd != -1) close(fd);
    }
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // Whether the program, after its exec, sleeps waiting for input. Under an
  // emulator the child runs the emulator before its exec too; its arguments,
  // which then end with the started name, tell that it has started.
  bool WaitUntilWaiting() {
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string proc = "/proc/" + std::to_string(pid_);
    std::string last_argument = '\0' + started_ + '\0';
    for (int tries = 0; tries < 5000; ++tries) {
      std::error_code error;
      std::string exe = std::filesystem::read_symlink(proc + "/exe", error);
      std::string arguments = '\0' + test_support::ReadAll(proc + "/cmdline");
      std::string stat = test_support::ReadAll(proc + "/stat");
      size_t name_end = stat.rfind(')');
      if (!error && exe != self && arguments.ends_with(last_argument) &&
          name_end != std::string::npos && stat.compare(name_end, 4, ") S ") == 0) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Writes `input`, closes standard input, reads both outputs to their end
  // and waits.
  e2e::Outcome Finish(const std::string& input) {
    if (write(in_, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
      ADD_FAILURE() << "input not written";
    }
    close(in_);
    in_ = -1;
    e2e::Outcome outcome;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((out_ != -1 || err_ != -1) && std::chrono::steady_clock::now() < deadline) {
      struct pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
      poll(fds, 2, 100);
      for (int i = 0; i < 2; ++i) {
        int& fd = i == 0 ? out_ : err_;
        if (fd == -1 || fds[i].revents == 0) continue;
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
          close(fd);
          fd = -1;
          continue;
        }
        (i == 0 ? outcome.out : outcome.err).append(buffer, static_cast<size_t>(n));
      }
    }
    kill(pid_, SIGKILL);  // only if it outlived the deadline
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
  }

 private:
  std::string started_;  // the name that the program is started by
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool reaped_ = false;
};

void CopyProgram(const std::string& program, const TempDir& dir, const std::string& file) {
  std::filesystem::copy_file(e2e::ProgramPath(program), dir.File(file));
  chmod(dir.File(file).c_str(), 0755);
}

void ChangeFile(const TempDir& dir, const std::string& path, Change change) {
  switch (change) {
    case Change::kNone:
      return;
    case Change::kDelete:
      ASSERT_EQ(unlink(path.c_str()), 0);
      return;
    case Change::kRename:
      ASSERT_EQ(rename(path.c_str(), dir.File("renamed").c_str()), 0);
      return;
    case Change::kReplace:
      // As an upgrade does: a new file renamed over the old one.
      dir.Write("new", "#!/bin/sh\n");
      ASSERT_EQ(rename(dir.File("new").c_str(), path.c_str()), 0);
      return;
  }
}

// Runs the copy `file` of `program`, changes the file as asked once the
// program waits for its input, then types `input`.
e2e::Outcome RunCopy(const std::string& program, const std::string& file, Start start,
                     Change change, const std::string& input) {
  TempDir dir;
  CopyProgram(program, dir, file);
  StartedProgram started(dir, file, start);
  EXPECT_TRUE(started.WaitUntilWaiting());
  ChangeFile(dir, dir.File(start == Start::kByLink ? "alias" : file), change);
  return started.Finish(input);
}

const std::string kPrompt = "Type nu a in : ";
const std::string kInput = "abc\r\n";

// The offset of primefactors' report of a token that is no number, from a
// run in which nothing happens to its file.
std::string NumericInputOffset() {
  e2e::Outcome outcome = RunCopy("primefactors", "factors", Start::kByPath, Change::kNone, kInput);
  std::smatch match;
  std::regex report(kPrompt +
                    "Exception EInOutError in module factors at ([0-9A-F]{8})\\.\n"
                    "Invalid numeric input\\.\r\n");
  EXPECT_TRUE(std::regex_match(outcome.out, match, report)) << outcome.out;
  return match.size() > 1 ? match[1].str() : "";
}

struct NameCase {
  const char* title;
  std::string file;
  Start start;
  Change change;
  std::string reported;  // the module's name in the report
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.title; }

class ReportNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ReportNameTest, NamesTheFileTheProgramStartedFrom) {
  const NameCase& c = GetParam();
  static const std::string offset = NumericInputOffset();
  ASSERT_NE(offset, "");
  e2e::Outcome outcome = RunCopy("primefactors", c.file, c.start, c.change, kInput);
  EXPECT_EQ(outcome.out, kPrompt + "Exception EInOutError in module " + c.reported + " at " +
                             offset + ".\nInvalid numeric input.\r\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_code, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ReportNameTest,
    testing::Values(
        NameCase{"deleted", "factors", Start::kByPath, Change::kDelete, "factors"},
        NameCase{"renamed", "factors", Start::kByPath, Change::kRename, "factors"},
        NameCase{"replaced", "factors", Start::kByPath, Change::kReplace, "factors"},
        NameCase{"relative_path_deleted", "factors", Start::kRelative, Change::kDelete, "factors"},
        // The name it was started by, not the name of the file behind it.
        NameCase{"link_deleted", "factors", Start::kByLink, Change::kDelete, "alias"},
        NameCase{"link_replaced", "factors", Start::kByLink, Change::kReplace, "alias"},
        // No name was given: the file's own.
        NameCase{"from_descriptor", "factors", Start::kFromDescriptor, Change::kNone, "factors"},
        // Bytes that would drive a terminal (C0, C1 and DEL) show as "?".
        NameCase{"control_bytes", "f\x1b[2J\x07\x9b\x7f\tx", Start::kByPath, Change::kDelete,
                 "f?[2J????x"},
        // The longest name a folder takes fits whole.
        NameCase{"longest_name", std::string(255, 'n'), Start::kByPath, Change::kDelete,
                 std::string(255, 'n')}),
    [](const testing::TestParamInfo<NameCase>& param_info) { return param_info.param.title; });

// baseconvert places its failure from its own start in memory, which no
// change to the file can move.
TEST(ReportNameTest, BaseconvertPlacesTheFailureAsIfNothingHappened) {
  const std::string input = "x\r\n";
  e2e::Outcome usual = RunCopy("baseconvert", "convert", Start::kByPath, Change::kNone, input);
  ASSERT_TRUE(std::regex_search(usual.out, std::regex("Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}"
                                                      "\\.\r\n$")))
      << usual.out;
  EXPECT_EQ(usual.exit_code, 106);
  for (Change change : {Change::kDelete, Change::kRename, Change::kReplace}) {
    SCOPED_TRACE(static_cast<int>(change));
    e2e::Outcome changed = RunCopy("baseconvert", "convert", Start::kByPath, change, input);
    EXPECT_EQ(changed.out, usual.out);
    EXPECT_EQ(changed.err, "");
    EXPECT_EQ(changed.exit_code, 106);
  }
}

}  // namespace
