#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "baseconvert/reserved_signals.h"
#include "baseconvert/terminal.h"
#include "baseconvert/terminal_text.h"

namespace baseconvert {
namespace {

// Shared with the signal handlers, hence plain globals.
int terminal_fd = -1;
struct termios saved_settings;
struct termios raw_settings;
// Raw mode is wanted from Start to Restore; it is on when set and not given
// back since, for a stop or a signal that ends the process.
volatile sig_atomic_t raw_mode_wanted = 0;
volatile sig_atomic_t raw_mode_on = 0;
volatile sig_atomic_t interrupt_signalled = 0;

// Signals whose default action ends the process and that would find the
// terminal raw. Each of them gives the terminal back, then takes its default
// course. SIGINT is the break key, SIGPIPE and SIGXFSZ are ignored, SIGKILL
// cannot be caught; the real-time signals are added on top.
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
    SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Signals that stop the process: the terminal is given back before the stop
// and raw mode comes back when the process continues in the foreground.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void GiveBackTerminal(int when) {
  if (!raw_mode_on) return;
  raw_mode_on = 0;
  tcsetattr(terminal_fd, when, &saved_settings);
}

// Only in the foreground: a process in the background that touches the
// terminal is stopped, and enters raw mode when it is brought back.
// A terminal that is not the controlling one has no background.
void EnterRawMode(int when) {
  if (!raw_mode_wanted) return;
  pid_t foreground = tcgetpgrp(terminal_fd);
  if (foreground != -1 && foreground != getpgrp()) return;
  // Marked first: a signal from here on puts the saved settings back.
  raw_mode_on = 1;
  tcsetattr(terminal_fd, when, &raw_settings);
}

void OnEndingSignal(int number) {
  int saved_errno = errno;
  GiveBackTerminal(TCSANOW);
  // The handler was reset to the default on entry: the signal sent again
  // takes effect as soon as this returns (a fault also recurs at once).
  SendToSelf(number);
  errno = saved_errno;
}

void OnStopSignal(int number) {
  int saved_errno = errno;
  GiveBackTerminal(TCSANOW);
  // Stops with the signal's own default action, so that the shell reports
  // the stop as it would for any program.
  struct sigaction stop {};
  struct sigaction handler {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(number, &stop, &handler);
  raise(number);  // blocked in here, so it waits for the unblock
  sigset_t only_this;
  sigset_t before;
  sigemptyset(&only_this);
  sigaddset(&only_this, number);
  sigprocmask(SIG_UNBLOCK, &only_this, &before);
  // Continued (or never stopped, in an orphaned process group).
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(number, &handler, nullptr);
  EnterRawMode(TCSANOW);
  errno = saved_errno;
}

// Also after a stop that could not be caught (SIGSTOP); the shell may have
// set its own modes meanwhile.
void OnContinue(int) {
  int saved_errno = errno;
  EnterRawMode(TCSANOW);
  errno = saved_errno;
}

void OnInterrupt(int) { interrupt_signalled = 1; }

// Twin of Handle in console/fault_signals_posix.cc: keep both in step.
void Handle(int number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

// A reader that has gone, or a file that has reached its size limit, makes
// a write to standard output fail, as a full device does, instead of ending
// the process: the screen may be standard output, and the report of a
// run-time error always is.
// Twin of the SIGPIPE/SIGXFSZ set-up in console/fault_signals_posix.cc:
// keep both in step.
void LetFailedWritesReturn() {
  Handle(SIGPIPE, SIG_IGN, 0);
  Handle(SIGXFSZ, SIG_IGN, 0);
}

// Raw mode as linenoise has it: no echo, no line editing, no flow control
// (Ctrl-S and Ctrl-Q arrive as keys), no CR to LF translation, and bytes go
// out unchanged. On the controlling terminal the interrupt key stays a
// signal, like Ctrl-Break on the PC: seen at once however many keys wait
// before it. Ctrl-Z and Ctrl-\ arrive as keys, and the interrupt drops no
// typed keys on the way (the break handling empties the keyboard itself).
struct termios RawSettings(struct termios settings, bool interrupt_is_signal) {
  settings.c_iflag &=
      ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | IXOFF);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_cflag |= CS8;
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  if (interrupt_is_signal) settings.c_lflag |= ISIG | NOFLSH;
  settings.c_cc[VQUIT] = _POSIX_VDISABLE;
  settings.c_cc[VSUSP] = _POSIX_VDISABLE;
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

// A descriptor inherited in non-blocking mode: wait instead of failing.
// Twin of WaitReady in console/platform_posix.cc: keep both in step.
bool WaitReady(int fd, short events) {
  struct pollfd request = {fd, events, 0};
  return poll(&request, 1, -1) >= 0 || errno == EINTR;
}

// False when the bytes could not all be written.
// Twin of WriteFile in console/platform_posix.cc: keep both in step.
bool WriteAll(int fd, const char* data, size_t size) {
  size_t left = size;
  while (left > 0) {
    ssize_t written = write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN && WaitReady(fd, POLLOUT)) continue;
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

uint64_t MonotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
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

class Terminal : public ConsoleDevice {
 public:
  int ReadByte(int timeout_ms) override;
  void Start() override;
  bool KeysFromTerminal() const override { return on_terminal_; }
  bool TakeBreak() override;
  void DiscardInput() override;
  bool PutOnScreen(std::string_view text) override;
  void WriteStandardOutput(char c) override { WriteAll(STDOUT_FILENO, &c, 1); }
  // Linux text files end their lines in LF, as the text does.
  bool WriteHostText(std::string_view text) override {
    LetFailedWritesReturn();
    return WriteAll(STDOUT_FILENO, text.data(), text.size());
  }
  uint64_t Now() override { return MonotonicMilliseconds(); }
  void Sleep(unsigned milliseconds) override;
  void Restore() override;
  [[noreturn]] void Exit(int code) override { std::exit(code); }

 private:
  int FetchBytes(int timeout_ms);

  bool on_terminal_ = false;
  int key_fd_ = STDIN_FILENO;
  int screen_fd_ = STDOUT_FILENO;
  bool screen_is_terminal_ = false;
  bool keys_ended_ = false;
  // A terminal that is not the controlling one sends its interrupt key to
  // another session: here it is a byte, and marks the break when it arrives.
  bool interrupt_is_byte_ = false;
  unsigned char interrupt_key_ = 3;
  // Bytes taken from the input but not read yet: a small fixed amount, the
  // rest waits in the terminal's queue or the pipe.
  unsigned char bytes_[128];
  int bytes_next_ = 0;
  int bytes_end_ = 0;
};

void Terminal::Start() {
  // SIGINT is the break key: its handler only sets the flag, which the
  // program examines after every key read and every transfer of output.
  Handle(SIGINT, OnInterrupt, SA_RESTART);

  LetFailedWritesReturn();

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
  interrupt_is_byte_ = tcgetpgrp(terminal_fd) == -1;
  raw_settings = RawSettings(saved_settings, !interrupt_is_byte_);
  raw_settings.c_cc[VINTR] = interrupt_key_;
  for (int number : kEndingSignals) Handle(number, OnEndingSignal, static_cast<int>(SA_RESETHAND));
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    Handle(number, OnEndingSignal, static_cast<int>(SA_RESETHAND));
  }
  HandleReservedSignals(OnEndingSignal);
  for (int number : kStopSignals) Handle(number, OnStopSignal, SA_RESTART);
  Handle(SIGCONT, OnContinue, SA_RESTART);
  raw_mode_wanted = 1;
  EnterRawMode(TCSADRAIN);
}

void Terminal::Restore() {
  raw_mode_wanted = 0;
  GiveBackTerminal(TCSADRAIN);
}

// Waits for input and takes what has arrived, at most sizeof bytes_. The
// number of bytes taken, or kTimedOut, kInterrupted or kEndOfKeys.
int Terminal::FetchBytes(int timeout_ms) {
  // SIGINT is held back from the check of the flag until the wait has
  // begun, so that it cannot slip in between and leave an endless wait
  // unbroken. A wait with a timeout ends anyway.
  sigset_t interrupt_only;
  sigset_t before;
  sigemptyset(&interrupt_only);
  sigaddset(&interrupt_only, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt_only, &before);
  int ready = -1;
  errno = EINTR;
  if (!interrupt_signalled || timeout_ms >= 0) {
    sigset_t wait_mask = before;
    sigdelset(&wait_mask, SIGINT);
    struct pollfd request = {key_fd_, POLLIN, 0};
    timespec limit = {timeout_ms / 1000, timeout_ms % 1000 * 1000000L};
    ready = ppoll(&request, 1, timeout_ms < 0 ? nullptr : &limit, &wait_mask);
  }
  int saved_errno = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = saved_errno;
  if (ready < 0) return errno == EINTR ? kInterrupted : kEndOfKeys;
  if (ready == 0) return kTimedOut;
  ssize_t count = read(key_fd_, bytes_, sizeof bytes_);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return kInterrupted;
  if (count <= 0) return kEndOfKeys;
  for (ssize_t i = 0; interrupt_is_byte_ && i < count; ++i) {
    if (bytes_[i] == interrupt_key_) interrupt_signalled = 1;
  }
  return static_cast<int>(count);
}

int Terminal::ReadByte(int timeout_ms) {
  while (bytes_next_ == bytes_end_) {
    if (keys_ended_) return kEndOfKeys;
    int fetched = FetchBytes(timeout_ms);
    if (fetched > 0) {
      bytes_next_ = 0;
      bytes_end_ = fetched;
      break;
    }
    if (fetched == kEndOfKeys) keys_ended_ = true;
    // Other signals (a stop and continue, say) only cut the wait short.
    if (fetched == kInterrupted && !interrupt_signalled) continue;
    return fetched;
  }
  return bytes_[bytes_next_++];
}

bool Terminal::TakeBreak() {
  bool pressed = interrupt_signalled;
  interrupt_signalled = 0;
  return pressed;
}

void Terminal::DiscardInput() {
  bytes_next_ = bytes_end_ = 0;
  if (on_terminal_) tcflush(terminal_fd, TCIFLUSH);
}

bool Terminal::PutOnScreen(std::string_view text) {
  if (!screen_is_terminal_) return WriteAll(screen_fd_, text.data(), text.size());
  std::string shown = TerminalText(text);
  return WriteAll(screen_fd_, shown.data(), shown.size());
}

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
