// Linux: a fork and exec for each program, its pipes driven by poll().
#include "tests/process_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <stdexcept>

#include "tests/support/read_all.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Starts programs as child processes and collects their output and exit status, either through
// pipes and files (Running) or on a pseudo-terminal (PtySession). Running forks in its
// constructor; Finish(), to be called once, feeds the remaining input, gathers both outputs, reaps
// the child and returns the Outcome. PtySession gathers output while the test types and reads, and
// its Wait() reaps the child. Either destructor kills and reaps a child that was not waited for.
// Programs below PROGRAM_DIR start behind PROGRAM_EMULATOR when one is set.
int ElapsedMs(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Writes *signal_number only when a signal ended the program; after a normal exit the caller's
// value stands.
int ExitCodeOf(int status, int* signal_number) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) *signal_number = WTERMSIG(status);
  return -1;
}

// The words that start the copy of a built program at `path`, wherever it
// lies: on a foreign processor the emulator comes first.
std::vector<std::string> CopyCommand(const std::string& path) {
  std::string_view emulator = PROGRAM_EMULATOR;
  if (emulator.empty()) return {path};
  return {std::string(emulator), path};
}

// How a launch's program is executed: the words of its command line, and
// the descriptor open on its file for a start from one.
struct Command {
  std::vector<std::string> words;
  int descriptor = -1;
  bool by_descriptor = false;  // fexecve on `descriptor` rather than a path
};

Command CommandOf(const Launch& launch) {
  Command command;
  std::string name = launch.program;
  if (launch.from_descriptor) {
    std::string path = launch.program;
    if (!path.starts_with('/') && !launch.cwd.empty()) path = launch.cwd + "/" + path;
    command.descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (command.descriptor < 0) throw std::runtime_error("open " + path);
    command.by_descriptor = true;
  }
  bool emulated = false;
  if (launch.built_copy) {
    command.words = CopyCommand(name);
    emulated = command.words.size() > 1;
    // An emulator is given the descriptor by the name that the kernel gives
    // a program started from one.
    if (emulated && launch.from_descriptor) {
      command.words.back() = "/dev/fd/" + std::to_string(command.descriptor);
      command.by_descriptor = false;
    }
  } else {
    command.words = ProgramCommand(name);
  }
  command.words.insert(command.words.end(), launch.args.begin(), launch.args.end());
  return command;
}

// In the child, its standard streams in place: executes the program as
// `launch` asks; returns never.
[[noreturn]] void Exec(const Launch& launch, Command command) {
  if (!launch.cwd.empty() && chdir(launch.cwd.c_str()) != 0) _exit(126);
  signal(SIGPIPE, SIG_DFL);
  for (int number : launch.ignored_signals) signal(number, SIG_IGN);
  char* empty_environment[] = {nullptr};
  char* const* envp = launch.empty_environment ? empty_environment : environ;
  if (launch.stack_limit != 0) {
    struct rlimit stack = {launch.stack_limit, launch.stack_limit};
    if (setrlimit(RLIMIT_STACK, &stack) != 0) _exit(125);
    if (personality(ADDR_NO_RANDOMIZE) == -1) _exit(125);
    envp = empty_environment;
  }
  // The program keeps the descriptor it was started from, as an emulator
  // needs it.
  if (command.descriptor >= 0) fcntl(command.descriptor, F_SETFD, 0);
  std::vector<char*> argv;
  for (std::string& word : command.words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (command.by_descriptor) {
    fexecve(command.descriptor, argv.data(), envp);
  } else {
    execve(argv[0], argv.data(), envp);
  }
  _exit(127);
}

// Moves `fd` to `target` in the child, or closes `target` when fd is -1.
void Place(int fd, int target) {
  // When fd already is the target nothing happens, as closing it would lose the target too.
  if (fd == -1) {
    close(target);
  } else if (fd != target) {
    dup2(fd, target);
    close(fd);
  }
}

}  // namespace

std::string ProgramFile(std::string_view name) { return std::string(name); }

std::string ProgramPath(std::string_view name) {
  return std::string(PROGRAM_DIR) + "/" + ProgramFile(name);
}

std::string DataPath(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

std::string DataFile(const std::string& name) {
  std::string text = test_support::ReadAll(DataPath(name));
  EXPECT_FALSE(text.empty()) << name;
  return text;
}

std::string WithSystemLineEnds(std::string_view lines) { return std::string(lines); }

std::vector<std::string> ProgramCommand(const std::string& path) {
  // The added slash keeps out a sibling folder: with /b/bin as PROGRAM_DIR, /b/bin2/x starts
  // without the emulator.
  bool built = path.starts_with(std::string(PROGRAM_DIR) + "/");
  if (!built) return {path};
  return CopyCommand(path);
}

std::string ShellCommand(const std::string& path) {
  std::string line;
  for (const std::string& word : ProgramCommand(path)) {
    if (!line.empty()) line += ' ';
    line += '\'';
    // A quote closes the quoted part, adds an escaped quote and opens the next part: it's becomes
    // 'it'\''s'.
    for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

void StartProgram(const Launch& launch) { Exec(launch, CommandOf(launch)); }

std::string WithoutEmulatorNote(std::string err) {
  if (std::string_view(PROGRAM_EMULATOR).empty()) return err;
  static const std::regex note("qemu: uncaught target signal [0-9]+ \\([^)\n]*\\) - [a-z ]+\n$");
  std::smatch match;
  // Only a note at the very end is cut off; the program's own text before it stays.
  if (std::regex_search(err, match, note)) err.erase(static_cast<size_t>(match.position(0)));
  return err;
}

void DieWithParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have died before the call took hold.
  if (getppid() != parent) _exit(125);
}

long BytesRead(pid_t pid) {
  std::string text = test_support::ReadAll("/proc/" + std::to_string(pid) + "/io");
  size_t at = text.find("rchar:");
  return at == std::string::npos ? -1 : std::stol(text.substr(at + 6));
}

bool SignalReachesProgram(int signal_number) {
  if (std::string_view(PROGRAM_EMULATOR).empty()) return true;
  constexpr int kHostSignals = 64;
  return signal_number < kHostSignals - 1;
}

struct Running::State {
  pid_t pid = -1;
  std::vector<std::string> command;  // the words it was started with
  std::string input;
  std::string out;  // read before Finish()
  std::string err;
  size_t read_limit = Stdout::kAll;
  int timeout_ms = 0;
  int in_fd = -1;
  int out_fd = -1;
  int err_fd = -1;
  size_t written = 0;  // of `input`
  bool reaped = false;
};

Running::Running(const Launch& launch) : state_(std::make_unique<State>()) {
  State& s = *state_;
  Command command = CommandOf(launch);
  s.command = command.words;
  s.input = launch.input.text;
  s.read_limit = launch.output.read_limit;
  s.timeout_ms = launch.timeout_ms;
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  int err_pipe[2];
  if (pipe(err_pipe) != 0) throw std::runtime_error("pipe");
  bool feed_input = launch.input.kind == Stdin::Kind::kText;
  bool capture_out = launch.output.kind == Stdout::Kind::kPipe;
  if (feed_input && pipe(in_pipe) != 0) throw std::runtime_error("pipe");
  if (capture_out && pipe(out_pipe) != 0) throw std::runtime_error("pipe");

  // A program that ends before it has read all its input must not take the
  // test down with SIGPIPE; the write then fails with EPIPE instead.
  signal(SIGPIPE, SIG_IGN);
  pid_t test = getpid();
  s.pid = fork();
  if (s.pid == 0) {
    DieWithParent(test);
    int in = -1;
    int out = -1;
    if (feed_input) {
      close(in_pipe[1]);
      in = in_pipe[0];
    } else if (launch.input.kind == Stdin::Kind::kFile) {
      in = open(launch.input.path.c_str(), O_RDONLY);
      if (in < 0) _exit(126);
    }
    if (capture_out) {
      close(out_pipe[0]);
      out = out_pipe[1];
    } else if (launch.output.kind == Stdout::Kind::kFile) {
      out = open(launch.output.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) _exit(126);
    } else if (launch.output.kind == Stdout::Kind::kAppend) {
      out = open(launch.output.path.c_str(), O_WRONLY | O_APPEND);
      if (out < 0) _exit(126);
    }
    close(err_pipe[0]);
    Place(in, 0);
    Place(out, 1);
    Place(err_pipe[1], 2);
    // A signal from outside that ends a program leaves no core file behind.
    struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    Exec(launch, std::move(command));
  }

  if (command.descriptor >= 0) close(command.descriptor);
  close(err_pipe[1]);
  s.err_fd = err_pipe[0];
  if (feed_input) {
    close(in_pipe[0]);
    s.in_fd = in_pipe[1];
    SetNonBlocking(s.in_fd);
    // As much as the pipe takes now; Finish() writes the rest.
    ssize_t n = write(s.in_fd, s.input.data(), s.input.size());
    if (n > 0) s.written = static_cast<size_t>(n);
  }
  if (capture_out) {
    close(out_pipe[1]);
    s.out_fd = out_pipe[0];
  }
}

Running::~Running() {
  State& s = *state_;
  if (!s.reaped && s.pid > 0) {
    kill(s.pid, SIGKILL);
    waitpid(s.pid, nullptr, 0);
  }
  for (int fd : {s.in_fd, s.out_fd, s.err_fd}) {
    if (fd != -1) close(fd);
  }
}

int Running::pid() const { return state_->pid; }

bool Running::WaitUntilBlocked() {
  // Started once it is another file with the command line it was given:
  // under an emulator the child runs the emulator before its exec too, and
  // a program's name in /proc/PID/stat is cut short.
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::string proc = "/proc/" + std::to_string(state_->pid);
  std::string command_line;
  for (const std::string& word : state_->command) command_line += word + '\0';
  for (int tries = 0; tries < 5000; ++tries) {
    std::error_code error;
    std::string exe = std::filesystem::read_symlink(proc + "/exe", error);
    // "<pid> (<name>) <state> ...", the state S while it sleeps.
    std::string stat = test_support::ReadAll(proc + "/stat");
    size_t name_end = stat.rfind(')');
    if (!error && exe != self && test_support::ReadAll(proc + "/cmdline") == command_line &&
        name_end != std::string::npos && stat.compare(name_end, 4, ") S ") == 0) {
      return true;
    }
    usleep(1000);
  }
  return false;
}

std::string Running::ReadUntil(std::string_view text) {
  State& s = *state_;
  auto start = Clock::now();
  while (s.out.find(text) == std::string::npos && s.out_fd != -1 &&
         ElapsedMs(start) < s.timeout_ms) {
    // Standard error is drained too, so that a program that fills it goes on.
    struct pollfd fds[2] = {{s.out_fd, POLLIN, 0}, {s.err_fd, POLLIN, 0}};
    poll(fds, s.err_fd == -1 ? 1 : 2, 100);
    for (const struct pollfd& ready : fds) {
      if (ready.fd == -1 || ready.revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(ready.fd, buffer, sizeof buffer);
      if (n > 0) {
        (ready.fd == s.out_fd ? s.out : s.err).append(buffer, static_cast<size_t>(n));
      } else {
        close(ready.fd);
        (ready.fd == s.out_fd ? s.out_fd : s.err_fd) = -1;
        break;
      }
    }
  }
  return s.out;
}

void Running::Write(std::string_view text) {
  State& s = *state_;
  if (s.in_fd == -1) {
    ADD_FAILURE() << "standard input is no pipe, or has ended";
    return;
  }
  s.input += text;
  // As much as the pipe takes now; Finish() writes the rest.
  ssize_t n = write(s.in_fd, s.input.data() + s.written, s.input.size() - s.written);
  if (n > 0) s.written += static_cast<size_t>(n);
}

int Running::PendingOutput() const {
  int pending = -1;
  if (state_->out_fd != -1) ioctl(state_->out_fd, FIONREAD, &pending);
  return pending;
}

Outcome Running::Finish() {
  State& s = *state_;
  Outcome outcome;
  outcome.out = std::move(s.out);
  outcome.err = std::move(s.err);
  if (s.in_fd != -1 && s.written == s.input.size()) {
    close(s.in_fd);
    s.in_fd = -1;
  }
  auto start = Clock::now();
  while (s.out_fd != -1 || s.err_fd != -1) {
    if (ElapsedMs(start) > s.timeout_ms) {
      kill(s.pid, SIGKILL);
      break;
    }
    struct pollfd fds[3];
    int count = 0;
    if (s.in_fd != -1) fds[count++] = {s.in_fd, POLLOUT, 0};
    if (s.out_fd != -1) fds[count++] = {s.out_fd, POLLIN, 0};
    if (s.err_fd != -1) fds[count++] = {s.err_fd, POLLIN, 0};
    poll(fds, static_cast<nfds_t>(count), 100);
    for (int i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      int fd = fds[i].fd;
      if (fd == s.in_fd) {
        ssize_t n = write(s.in_fd, s.input.data() + s.written, s.input.size() - s.written);
        if (n > 0) s.written += static_cast<size_t>(n);
        if (n < 0 || s.written == s.input.size()) {
          close(s.in_fd);
          s.in_fd = -1;
        }
        continue;
      }
      char buffer[65536];
      ssize_t n = read(fd, buffer, sizeof(buffer));
      if (n <= 0) {
        close(fd);
        (fd == s.out_fd ? s.out_fd : s.err_fd) = -1;
        continue;
      }
      std::string& target = fd == s.out_fd ? outcome.out : outcome.err;
      target.append(buffer, static_cast<size_t>(n));
      if (fd == s.out_fd && outcome.out.size() >= s.read_limit) {
        outcome.out.resize(s.read_limit);
        close(s.out_fd);
        s.out_fd = -1;
      }
    }
  }
  for (int* fd : {&s.in_fd, &s.out_fd, &s.err_fd}) {
    if (*fd != -1) close(*fd);
    *fd = -1;
  }
  int status = 0;
  while (waitpid(s.pid, &status, WNOHANG) == 0) {
    if (ElapsedMs(start) > s.timeout_ms) {
      kill(s.pid, SIGKILL);
      waitpid(s.pid, &status, 0);
      break;
    }
    usleep(1000);
  }
  s.reaped = true;
  outcome.exit_code = ExitCodeOf(status, &outcome.signal);
  outcome.err = WithoutEmulatorNote(std::move(outcome.err));
  return outcome;
}

Outcome Run(const Launch& launch) { return Running(launch).Finish(); }

PtySession::PtySession(const std::string& program, const std::string& cwd)
    : PtySession(program, PtyLaunch{.args = {}, .cwd = cwd}) {}

PtySession::PtySession(const std::string& program, const PtyLaunch& launch) {
  // The terminal passes the program's bytes on unchanged, so that tests see
  // exactly what the program wrote.
  pty_.UntranslatedOutput();
  int slave = pty_.terminal();
  if (!launch.typed_ahead.empty()) {
    if (!pty_.Type(launch.typed_ahead)) throw std::runtime_error("typed ahead");
    // The terminal takes typed bytes in a while: they wait once it has.
    auto start = Clock::now();
    while (Queued() < static_cast<int>(launch.typed_ahead.size()) && ElapsedMs(start) < 10000) {
      usleep(1000);
    }
  }
  int err_pipe[2];
  if (pipe(err_pipe) != 0) throw std::runtime_error("pipe");
  pid_t test = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    DieWithParent(test);
    close(pty_.master());
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(launch.standard_output == -1 ? slave : launch.standard_output, 1);
    // Standard error stays off the terminal so a test can see it is unused.
    close(err_pipe[0]);
    dup2(err_pipe[1], 2);
    close(err_pipe[1]);
    if (slave > 2) close(slave);
    if (launch.before_start) launch.before_start();
    StartProgram(Launch{.program = program, .args = launch.args, .cwd = launch.cwd});
  }
  close(err_pipe[1]);
  err_ = err_pipe[0];
  SetNonBlocking(pty_.master());
  SetNonBlocking(err_);
}

PtySession::~PtySession() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(err_);
}

void PtySession::Type(std::string_view keys) { pty_.Type(keys); }

// Polls the terminal alone and takes standard error along when the terminal has output; Wait()
// collects what is left. False means that nothing came in time or that the read failed.
bool PtySession::ReadSome(int timeout_ms) {
  struct pollfd request = {pty_.master(), POLLIN, 0};
  if (poll(&request, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  ssize_t err_count = read(err_, buffer, sizeof(buffer));
  if (err_count > 0) error_output_.append(buffer, static_cast<size_t>(err_count));
  ssize_t n = read(pty_.master(), buffer, sizeof(buffer));
  if (n <= 0) return false;
  output_.append(buffer, static_cast<size_t>(n));
  return true;
}

std::string PtySession::ReadUntil(std::string_view needle, int timeout_ms) {
  auto start = Clock::now();
  // The search covers all output since the start, so a needle that was shown earlier ends the call
  // at once.
  while (output_.find(needle) == std::string::npos && ElapsedMs(start) < timeout_ms) {
    ReadSome(20);
  }
  return output_;
}

// Early output does not end the call: it lasts the full time, so the result also shows that
// nothing more came.
std::string PtySession::ReadFor(int ms) {
  auto start = Clock::now();
  while (ElapsedMs(start) < ms) ReadSome(ms - ElapsedMs(start));
  return output_;
}

int PtySession::Wait(int timeout_ms) {
  auto start = Clock::now();
  int status = 0;
  struct rusage usage {};
  for (;;) {
    ReadSome(10);
    pid_t done = wait4(pid_, &status, WNOHANG, &usage);
    if (done == pid_) break;
    if (ElapsedMs(start) > timeout_ms) {
      kill(pid_, SIGKILL);
      wait4(pid_, &status, 0, &usage);
      break;
    }
  }
  reaped_ = true;
  cpu_ms_ = int64_t{usage.ru_utime.tv_sec + usage.ru_stime.tv_sec} * 1000 +
            int64_t{usage.ru_utime.tv_usec + usage.ru_stime.tv_usec} / 1000;
  while (ReadSome(50)) {
  }
  char buffer[4096];
  ssize_t n;
  while ((n = read(err_, buffer, sizeof(buffer))) > 0)
    error_output_.append(buffer, static_cast<size_t>(n));
  error_output_ = WithoutEmulatorNote(std::move(error_output_));
  return ExitCodeOf(status, &term_signal_);
}

void PtySession::Signal(int signal_number) { kill(pid_, signal_number); }

struct termios PtySession::Settings() const {
  struct termios settings {};
  tcgetattr(pty_.terminal(), &settings);
  return settings;
}

void PtySession::ChangeSettings(const struct termios& settings) {
  tcsetattr(pty_.terminal(), TCSANOW, &settings);
}

int PtySession::Queued() const {
  int count = -1;
  ioctl(pty_.terminal(), TIOCINQ, &count);
  return count;
}

// Compares field by field; c_line, the speeds and any padding do not count.
bool SameSettings(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

}  // namespace e2e
