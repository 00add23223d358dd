#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "baseconvert/key_decoder.h"
#include "baseconvert/terminal.h"
#include "baseconvert/terminal_text.h"

namespace baseconvert {
namespace {

// Shared with the signal handlers, hence plain globals.
int terminal_fd = -1;
struct termios saved_settings;
volatile sig_atomic_t raw_mode_on = 0;
volatile sig_atomic_t interrupt_signalled = 0;

// Signals that would end the process while the terminal is raw. Each of them
// gives the terminal back, then takes its default course.
constexpr int kEndingSignals[] = {SIGHUP,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM,
                                  SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS};

void GiveBackTerminal(int when) {
  if (!raw_mode_on) return;
  raw_mode_on = 0;
  tcsetattr(terminal_fd, when, &saved_settings);
}

void OnEndingSignal(int number) {
  int saved_errno = errno;
  GiveBackTerminal(TCSANOW);
  // The handler was reset to the default on entry: the raised signal takes
  // effect as soon as this returns (a fault also recurs at once).
  raise(number);
  errno = saved_errno;
}

void OnInterrupt(int) { interrupt_signalled = 1; }

void Handle(int number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

// Raw mode as linenoise has it: no echo, no line editing, no signal keys
// (Ctrl-C, Ctrl-Z and Ctrl-\ arrive as bytes), no flow control (Ctrl-S and
// Ctrl-Q arrive too), no CR to LF translation, and bytes go out unchanged.
struct termios RawSettings(struct termios settings) {
  settings.c_iflag &=
      ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | IXOFF);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_cflag |= CS8;
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// A descriptor of its own for standard input's terminal, open for writing
// too, and above the standard ones.
int OpenTerminal() {
  int fd = -1;
  if (const char* name = ttyname(STDIN_FILENO)) fd = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd > 2) return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

// False when the bytes could not all be written.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      // A descriptor inherited in non-blocking mode: wait rather than spin.
      struct pollfd request = {fd, POLLOUT, 0};
      poll(&request, 1, -1);
    } else if (written < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

timespec After(timespec start, long milliseconds) {
  start.tv_sec += milliseconds / 1000;
  start.tv_nsec += milliseconds % 1000 * 1000000;
  if (start.tv_nsec >= 1000000000) {
    start.tv_sec += 1;
    start.tv_nsec -= 1000000000;
  }
  return start;
}

class Terminal : public ConsoleDevice, private ByteSource {
 public:
  void Start() override;
  int ReadKey() override;
  bool TakeBreak() override;
  void DiscardKeys() override;
  bool PutOnScreen(std::string_view text) override;
  void WriteStandardOutput(char c) override;
  void Sleep(unsigned milliseconds) override;
  void Restore() override { GiveBackTerminal(TCSADRAIN); }
  [[noreturn]] void Exit(int code) override { std::exit(code); }

 private:
  int NextByte(int timeout_ms) override;
  bool FetchBytes(int timeout_ms, int* failure);
  void TakeInterruptSignal();

  bool on_terminal_ = false;
  int key_fd_ = STDIN_FILENO;
  int screen_fd_ = STDOUT_FILENO;
  bool screen_is_terminal_ = false;
  unsigned char interrupt_key_ = 3;
  bool break_pressed_ = false;
  bool keys_ended_ = false;
  // Bytes taken from the input but not read as keys yet.
  std::string typed_ahead_;
  size_t typed_ahead_next_ = 0;
  // The signal mask while waiting for a key: the one place SIGINT may land.
  sigset_t wait_mask_;
  TerminalKeys terminal_keys_{*this};
  StreamKeys stream_keys_{*this};
};

void Terminal::Start() {
  // SIGINT is the break key when no terminal takes it as a byte. It stays
  // blocked except while a key is awaited, so it can never slip in between
  // the check of the flag and the wait.
  sigset_t interrupt_only;
  sigemptyset(&interrupt_only);
  sigaddset(&interrupt_only, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt_only, &wait_mask_);
  sigdelset(&wait_mask_, SIGINT);
  Handle(SIGINT, OnInterrupt, 0);

  // A reader that has gone, or a file that has reached its size limit, makes
  // a write to standard output fail, as a full device does, instead of
  // ending the process: the screen may be standard output, and the report of
  // a run-time error always is.
  Handle(SIGPIPE, SIG_IGN, 0);
  Handle(SIGXFSZ, SIG_IGN, 0);

  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_settings) == 0) {
    terminal_fd = OpenTerminal();
  }
  if (terminal_fd < 0) {
    screen_is_terminal_ = isatty(STDOUT_FILENO);
    return;
  }
  on_terminal_ = true;
  key_fd_ = terminal_fd;
  screen_fd_ = terminal_fd;
  screen_is_terminal_ = true;
  if (saved_settings.c_cc[VINTR] != _POSIX_VDISABLE) interrupt_key_ = saved_settings.c_cc[VINTR];
  for (int number : kEndingSignals) Handle(number, OnEndingSignal, static_cast<int>(SA_RESETHAND));
  struct termios raw = RawSettings(saved_settings);
  // Marked first: a signal from here on puts the saved settings back.
  raw_mode_on = 1;
  tcsetattr(terminal_fd, TCSADRAIN, &raw);
}

// Waits for input bytes and keeps them in typed_ahead_. On a terminal the
// interrupt key counts as pressed the moment it arrives, like Ctrl-Break on
// the PC, even though it is read as a key only later.
bool Terminal::FetchBytes(int timeout_ms, int* failure) {
  struct pollfd request = {key_fd_, POLLIN, 0};
  timespec limit = {timeout_ms / 1000, timeout_ms % 1000 * 1000000L};
  int ready = ppoll(&request, 1, timeout_ms < 0 ? nullptr : &limit, &wait_mask_);
  if (ready < 0) {
    *failure = errno == EINTR ? kInterrupted : kEndOfKeys;
    return false;
  }
  if (ready == 0) {
    *failure = kTimedOut;
    return false;
  }
  unsigned char bytes[128];
  ssize_t count = read(key_fd_, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
    *failure = kInterrupted;
    return false;
  }
  if (count <= 0) {
    *failure = kEndOfKeys;
    return false;
  }
  for (ssize_t i = 0; i < count; ++i) {
    if (on_terminal_ && bytes[i] == interrupt_key_) break_pressed_ = true;
    typed_ahead_ += static_cast<char>(bytes[i]);
  }
  return true;
}

int Terminal::NextByte(int timeout_ms) {
  while (typed_ahead_next_ == typed_ahead_.size()) {
    typed_ahead_.clear();
    typed_ahead_next_ = 0;
    if (keys_ended_) return kEndOfKeys;
    int failure = kTimedOut;
    if (FetchBytes(timeout_ms, &failure)) break;
    if (failure == kEndOfKeys) keys_ended_ = true;
    if (failure == kInterrupted && !interrupt_signalled) continue;
    return failure;
  }
  return static_cast<unsigned char>(typed_ahead_[typed_ahead_next_++]);
}

int Terminal::ReadKey() { return on_terminal_ ? terminal_keys_.Next() : stream_keys_.Next(); }

// A SIGINT that came while it was blocked.
void Terminal::TakeInterruptSignal() {
  sigset_t pending;
  if (sigpending(&pending) != 0 || !sigismember(&pending, SIGINT)) return;
  sigset_t interrupt_only;
  sigemptyset(&interrupt_only);
  sigaddset(&interrupt_only, SIGINT);
  timespec no_wait = {0, 0};
  if (sigtimedwait(&interrupt_only, nullptr, &no_wait) == SIGINT) interrupt_signalled = 1;
}

bool Terminal::TakeBreak() {
  if (on_terminal_ && !keys_ended_) {
    // Keys typed meanwhile move into typed_ahead_ without a wait, unechoed,
    // so that an interrupt key among them is seen now.
    int failure = 0;
    while (FetchBytes(0, &failure)) {
    }
    if (failure == kEndOfKeys) keys_ended_ = true;
  }
  TakeInterruptSignal();
  bool pressed = break_pressed_ || interrupt_signalled;
  break_pressed_ = false;
  interrupt_signalled = 0;
  return pressed;
}

void Terminal::DiscardKeys() {
  typed_ahead_.clear();
  typed_ahead_next_ = 0;
  if (on_terminal_) tcflush(terminal_fd, TCIFLUSH);
}

bool Terminal::PutOnScreen(std::string_view text) {
  if (screen_is_terminal_) return WriteAll(screen_fd_, TerminalText(text));
  return WriteAll(screen_fd_, text);
}

void Terminal::WriteStandardOutput(char c) { WriteAll(STDOUT_FILENO, {&c, 1}); }

// Sleeps to a fixed deadline, so that signals on the way do not stretch it.
// Keys typed meanwhile stay unread in the terminal, which does not echo them.
void Terminal::Sleep(unsigned milliseconds) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  timespec deadline = After(now, static_cast<long>(milliseconds));
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

}  // namespace

ConsoleDevice& TerminalConsole() {
  static Terminal terminal;
  return terminal;
}

}  // namespace baseconvert
