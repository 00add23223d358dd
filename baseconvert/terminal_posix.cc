#include "baseconvert/terminal_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "baseconvert/byte_buffer.h"
#include "baseconvert/key_decoder.h"
#include "baseconvert/reserved_signals.h"
#include "baseconvert/terminal.h"
#include "baseconvert/terminal_text.h"

namespace baseconvert {
namespace {

// Shared with the signal handlers, hence plain globals.
int terminal_fd = -1;
struct termios saved_settings;
struct termios raw_settings;
// Raw mode is wanted from Start to Restore; it is on from an attempt to set
// it until it is given back, for a stop or a signal that ends the process.
// Each give-back is counted, so that the main flow can tell whether raw mode
// that it set is still in effect without holding signals back.
volatile sig_atomic_t raw_mode_wanted = 0;
volatile sig_atomic_t raw_mode_on = 0;
volatile sig_atomic_t give_backs = 0;
volatile sig_atomic_t interrupt_signalled = 0;

// Signals whose default action ends the process and that would find the
// terminal raw. Each of them gives the terminal back, then takes its default
// course. SIGINT is the break key, SIGPIPE and SIGXFSZ are ignored, SIGKILL
// cannot be caught; the real-time signals are added on top.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};

// Signals that stop the process: the terminal is given back before the stop
// and raw mode comes back when the process continues in the foreground.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Whether the process may set the terminal's modes: a process in the
// background that tries is stopped with SIGTTOU. A terminal that is not the
// controlling one has no background.
bool InForeground() {
  pid_t foreground = tcgetpgrp(terminal_fd);
  return foreground == -1 || foreground == getpgrp();
}

// From the background the terminal is left alone: it belongs to the job in
// the foreground, and the shell has set its own modes there.
void GiveBackTerminal(int when) {
  if (!raw_mode_on) return;
  raw_mode_on = 0;
  give_backs = give_backs + 1;
  if (InForeground()) tcsetattr(terminal_fd, when, &saved_settings);
}

// Whether the terminal's modes, as they are, turn the Enter key into an LF:
// the line end that a cooked terminal queues for Enter.
bool EnterArrivesAsLineFeed(const struct termios& modes) {
  return (modes.c_iflag & ICRNL) != 0 && (modes.c_iflag & IGNCR) == 0;
}

// The job-control signals held back while they are, so that their handlers
// cannot come between a look at the foreground and the read it allows. A
// read with SIGTTIN held back that the background makes anyway fails with
// EIO instead of stopping the process.
class JobSignalsHeld {
 public:
  explicit JobSignalsHeld(bool hold) : held_(hold) {
    if (!held_) return;
    sigset_t job_signals;
    sigemptyset(&job_signals);
    for (int number : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) sigaddset(&job_signals, number);
    sigprocmask(SIG_BLOCK, &job_signals, &before_);
  }
  ~JobSignalsHeld() {
    if (held_) sigprocmask(SIG_SETMASK, &before_, nullptr);
  }
  JobSignalsHeld(const JobSignalsHeld&) = delete;
  JobSignalsHeld& operator=(const JobSignalsHeld&) = delete;

 private:
  bool held_;
  sigset_t before_;
};

// The settings that raw mode changes; the line settings (speed, parity)
// may read back otherwise than they were set.
bool SameModes(const struct termios& a, const struct termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_lflag != b.c_lflag) return false;
  for (int i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return true;
}

void OnEndingSignal(int number) {
  int saved_errno = errno;
  GiveBackTerminal(TCSANOW);
  // The handler was reset to the default on entry: the signal sent again
  // takes effect as soon as this returns (a fault also recurs at once).
  SendToSelf(number);
  errno = saved_errno;
}

// Raw mode comes back in the main flow, in the wait that the signal cuts
// short (Terminal::KeepRawMode): there the keys queued meanwhile are counted
// against the reads.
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
  errno = saved_errno;
}

// Cuts the wait short, which then takes raw mode again, also after a stop
// that could not be caught (SIGSTOP); the shell may have set its own modes
// meanwhile.
void OnContinue(int) {}

void OnInterrupt(int) { interrupt_signalled = 1; }

// A descriptor inherited in non-blocking mode: wait instead of failing.
// Twin of WaitReady in console/platform_posix.cc: keep both in step.
bool WaitReady(int fd, short events) {
  struct pollfd request = {fd, events, 0};
  return poll(&request, 1, -1) >= 0 || errno == EINTR;
}

}  // namespace

namespace detail {

// Twin of Handle in console/fault_signals_posix.cc: keep both in step.
void Handle(int number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

// False when the bytes could not all be written.
// Twin of WriteFile in console/platform_posix.cc, which also keeps the error
// number: keep both in step.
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

}  // namespace detail

namespace {

using detail::Handle;
using detail::WriteAll;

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

// A signal that the parent ignored stays ignored (nohup, a script's
// background job), as the other programs keep it.
void HandleUnlessIgnored(int number, void (*handler)(int), int flags) {
  struct sigaction current {};
  if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  Handle(number, handler, flags);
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

uint64_t MonotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

constexpr uint64_t kNoDeadline = UINT64_MAX;

// How often a wait on a terminal with job control looks whether the process
// was moved to the foreground or its modes were changed: a shell's fg sends
// no SIGCONT to a job that runs in the background, and a process cannot be
// told that it became the foreground.
constexpr uint64_t kModeCheckMs = 100;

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
  void KeepRawMode();
  void TakeRawMode();
  bool RawInEffect() const { return raw_set_ && give_backs == raw_set_generation_; }
  void TranslateCookedBytes(unsigned char* bytes, size_t count);
  int WaitUntil(uint64_t deadline, bool for_input);
  int FetchBytes(uint64_t deadline);

  bool on_terminal_ = false;
  bool job_control_ = false;
  bool utf8_ = true;
  int key_fd_ = STDIN_FILENO;
  int screen_fd_ = STDOUT_FILENO;
  bool screen_is_terminal_ = false;
  // A terminal that is not the controlling one sends its interrupt key to
  // another session: here it is a byte, and marks the break when it arrives.
  bool interrupt_is_byte_ = false;
  unsigned char interrupt_key_ = 3;
  // Whether the last attempt set raw mode, the number of give-backs before
  // it, and the modes as the terminal reported them then.
  bool raw_set_ = false;
  sig_atomic_t raw_set_generation_ = 0;
  struct termios raw_as_set_ {};
  // Keys typed before raw mode was taken passed the terminal's own modes,
  // which may have turned Enter into LF: that many bytes at the head of the
  // terminal's queue came that way, and so does what is read while raw mode
  // cannot be set, when the modes as they are do it.
  size_t enter_as_lf_queued_ = 0;
  bool enter_as_lf_now_ = false;
  // Bytes taken from the input but not read yet, with the pauses that
  // followed an Esc during a wait.
  ByteBuffer pending_;
};

void Terminal::Start() {
  // SIGINT is the break key: its handler only sets the flag, which the
  // program examines after every key read and every transfer of output.
  HandleUnlessIgnored(SIGINT, OnInterrupt, SA_RESTART);

  LetFailedWritesReturn();

  utf8_ = LocaleIsUtf8(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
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
  job_control_ = !interrupt_is_byte_;
  raw_settings = RawSettings(saved_settings, !interrupt_is_byte_);
  raw_settings.c_cc[VINTR] = interrupt_key_;
  for (int number : kEndingSignals) {
    HandleUnlessIgnored(number, OnEndingSignal, static_cast<int>(SA_RESETHAND));
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    HandleUnlessIgnored(number, OnEndingSignal, static_cast<int>(SA_RESETHAND));
  }
  HandleReservedSignals(OnEndingSignal);
  for (int number : kStopSignals) HandleUnlessIgnored(number, OnStopSignal, SA_RESTART);
  HandleUnlessIgnored(SIGCONT, OnContinue, SA_RESTART);
  raw_mode_wanted = 1;
  KeepRawMode();
}

void Terminal::Restore() {
  raw_mode_wanted = 0;
  GiveBackTerminal(TCSADRAIN);
}

// Raw mode whenever the process is in the foreground, however it got there
// (fg sends SIGCONT only to a stopped job) and whatever the shell set after
// a stop; in the background the terminal is left alone.
void Terminal::KeepRawMode() {
  if (!on_terminal_ || !raw_mode_wanted || !InForeground()) return;
  struct termios now {};
  if (RawInEffect() && tcgetattr(terminal_fd, &now) == 0 && SameModes(now, raw_as_set_)) return;
  TakeRawMode();
}

// A switch that fails (the terminal refuses it, a signal cuts it short) is
// tried again at the next look; meanwhile the keys arrive as the terminal's
// own modes give them. The keys that wait in the terminal's queue when raw
// mode is taken were queued under the modes before: a cooked terminal has
// turned their Enter into LF, which raw mode would have kept a CR. The
// queue, counted right after the switch, is what they are; a key that
// arrives in between counts with them, which can only make a Ctrl-J typed
// at that instant an Enter.
void Terminal::TakeRawMode() {
  sig_atomic_t generation = give_backs;
  struct termios before {};
  bool enter_as_lf = tcgetattr(terminal_fd, &before) == 0 && EnterArrivesAsLineFeed(before);
  // Marked first: a signal from here on puts the saved settings back.
  raw_mode_on = 1;
  raw_set_ = tcsetattr(terminal_fd, TCSADRAIN, &raw_settings) == 0;
  if (!raw_set_) {
    enter_as_lf_now_ = enter_as_lf;
    return;
  }
  // Again: a stop that came before the switch gave the terminal back, which
  // is raw now all the same.
  raw_mode_on = 1;
  raw_set_generation_ = generation;
  if (tcgetattr(terminal_fd, &raw_as_set_) != 0) raw_as_set_ = raw_settings;
  int queued = 0;
  if (ioctl(terminal_fd, TIOCINQ, &queued) != 0 || queued < 0) queued = 0;
  // Modes that kept Enter as it is leave the count of the bytes before
  // them, as far as they are still queued.
  if (enter_as_lf) enter_as_lf_queued_ = static_cast<size_t>(queued);
  enter_as_lf_queued_ = std::min(enter_as_lf_queued_, static_cast<size_t>(queued));
}

// The Enter key of bytes that came through cooked modes, as raw mode gives it.
void Terminal::TranslateCookedBytes(unsigned char* bytes, size_t count) {
  size_t cooked = 0;
  if (RawInEffect()) {
    cooked = std::min(count, enter_as_lf_queued_);
    enter_as_lf_queued_ -= cooked;
  } else if (enter_as_lf_now_) {
    cooked = count;
  }
  for (size_t i = 0; i < cooked; ++i) {
    if (bytes[i] == kLineFeed) bytes[i] = kEnter;
  }
}

// Waits for input (or, when not `for_input`, for nothing) until `deadline`
// on the monotonic clock, however often signals cut the wait short: 1 when
// input is ready, kTimedOut, or kInterrupted once the break key was pressed
// and there is no deadline.
int Terminal::WaitUntil(uint64_t deadline, bool for_input) {
  for (;;) {
    KeepRawMode();
    // In the background input is the foreground job's: not even waited for.
    bool watch = for_input && (!job_control_ || InForeground());
    uint64_t now = Now();
    uint64_t left = deadline == kNoDeadline ? kNoDeadline : deadline > now ? deadline - now : 0;
    // A switch to raw mode that failed is tried again at the next look.
    bool look_again = job_control_ || (on_terminal_ && raw_mode_wanted && !RawInEffect());
    if (look_again && left > kModeCheckMs) left = kModeCheckMs;
    // SIGINT is held back from the check of the flag until the wait has
    // begun, so that it cannot slip in between and leave an endless wait
    // unbroken. A wait with a deadline ends anyway.
    sigset_t interrupt_only;
    sigset_t before;
    sigemptyset(&interrupt_only);
    sigaddset(&interrupt_only, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt_only, &before);
    if (interrupt_signalled && deadline == kNoDeadline) {
      sigprocmask(SIG_SETMASK, &before, nullptr);
      return kInterrupted;
    }
    sigset_t wait_mask = before;
    sigdelset(&wait_mask, SIGINT);
    struct pollfd request = {key_fd_, POLLIN, 0};
    timespec limit = {static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000L};
    int ready = ppoll(&request, watch ? 1 : 0, left == kNoDeadline ? nullptr : &limit, &wait_mask);
    int saved_errno = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (ready > 0) return 1;
    if (ready < 0 && saved_errno != EINTR) return 1;  // the read tells what failed
    if (deadline != kNoDeadline && Now() >= deadline) return kTimedOut;
  }
}

// Waits for input until `deadline` and takes what has arrived, as much as
// there is room for. The number of bytes taken, or kTimedOut, kInterrupted
// or kEndOfKeys.
int Terminal::FetchBytes(uint64_t deadline) {
  for (;;) {
    int waited = WaitUntil(deadline, true);
    if (waited != 1) return waited;
    unsigned char bytes[128];
    size_t room = pending_.Room();
    // Input that became ready may be the foreground job's by now, as after a
    // stop that came with it and a bg: it is read only in the foreground.
    JobSignalsHeld held(on_terminal_);
    if (job_control_ && !InForeground()) continue;
    ssize_t count = read(key_fd_, bytes, room < sizeof bytes ? room : sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Moved to the background between the look and the read (SIGTTIN held
    // back), or in an orphaned process group.
    if (count < 0 && errno == EIO && on_terminal_ && !InForeground()) continue;
    if (count <= 0) return kEndOfKeys;
    if (on_terminal_) TranslateCookedBytes(bytes, static_cast<size_t>(count));
    for (ssize_t i = 0; i < count; ++i) {
      if (interrupt_is_byte_ && bytes[i] == interrupt_key_) interrupt_signalled = 1;
    }
    pending_.Append({bytes, static_cast<size_t>(count)});
    return static_cast<int>(count);
  }
}

int Terminal::ReadByte(int timeout_ms) {
  uint64_t deadline = timeout_ms < 0 ? kNoDeadline : Now() + static_cast<uint64_t>(timeout_ms);
  return pending_.Read(timeout_ms >= 0, [&] { return FetchBytes(deadline); });
}

bool Terminal::TakeBreak() {
  bool pressed = interrupt_signalled;
  interrupt_signalled = 0;
  return pressed;
}

void Terminal::DiscardInput() {
  pending_.Clear();
  if (!on_terminal_) return;
  tcflush(terminal_fd, TCIFLUSH);
  enter_as_lf_queued_ = 0;
}

bool Terminal::PutOnScreen(std::string_view text) {
  if (!screen_is_terminal_) return WriteAll(screen_fd_, text.data(), text.size());
  std::string shown = TerminalText(text, utf8_);
  return WriteAll(screen_fd_, shown.data(), shown.size());
}

// Waits to a fixed deadline, so that signals on the way do not stretch it.
// While the keyboard's buffer is full, the keys typed meanwhile on a
// terminal are still taken as they arrive, as far as there is room, so that
// an Esc that nothing follows at once stays an Esc when it is read; they are
// not echoed.
void Terminal::Sleep(unsigned milliseconds) {
  uint64_t deadline = Now() + milliseconds;
  if (!on_terminal_) {
    WaitUntil(deadline, false);
    return;
  }
  // An Esc may have come in with the keys that filled the buffer.
  uint64_t pause_after_esc = kNoDeadline;
  auto note_last = [&] {
    pause_after_esc = pending_.EndsWith(kEsc) ? Now() + kEscapeTimeoutMs : kNoDeadline;
  };
  note_last();
  for (;;) {
    if (pending_.Ended() || pending_.Room() == 0) {
      WaitUntil(deadline, false);
      return;
    }
    uint64_t until = pause_after_esc < deadline ? pause_after_esc : deadline;
    int fetched = FetchBytes(until);
    if (fetched == kEndOfKeys) pending_.MarkEnded();
    if (fetched == kTimedOut && until == pause_after_esc) {
      pending_.AppendPause();
      pause_after_esc = kNoDeadline;
    }
    if (fetched == kTimedOut && until == deadline) return;
    if (fetched > 0) note_last();
  }
}

}  // namespace

ConsoleDevice& TerminalConsole() {
  static Terminal terminal;
  return terminal;
}

}  // namespace baseconvert
