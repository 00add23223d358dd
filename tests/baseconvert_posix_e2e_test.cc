// baseconvert where Linux alone can run it: through pipes with a closed
// input or an ignored interrupt, and on a pseudo-terminal with its keys, its wait, Ctrl-C and
// signals, leaving the terminal as it found it on every way out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <stddef.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/baseconvert_dialogue.h"
#include "tests/job_shell_posix.h"
#include "tests/process_posix.h"
#include "tests/support/read_all.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::BytesRead;
using e2e::Converse;
using e2e::Dialogue;
using e2e::JobShell;
using e2e::kDone;
using e2e::kFirstPrompt;
using e2e::kSecondPrompt;
using e2e::kThirdPrompt;
using e2e::kWorkedResult;
using e2e::Launch;
using e2e::Outcome;
using e2e::PtyLaunch;
using e2e::PtySession;
using e2e::ReportLocation;

std::string Program() { return e2e::ProgramPath("baseconvert"); }

// The terminals of these tests show UTF-8, whatever the machine's locale;
// one test sets another for its program.
const int kUtf8Locale = setenv("LC_ALL", "C.UTF-8", 1);

// The settings of a session's terminal before any program changes them: cat
// leaves them alone.
struct termios SettingsBefore() {
  static const struct termios settings = PtySession("/bin/cat").Settings();
  return settings;
}

// Raw as the program sets it: no echo, no line editing, no flow control, no
// translation either way. The interrupt key may stay a signal (it is the
// break key), but Ctrl-Z and Ctrl-\ must arrive as keys.
bool IsRaw(const struct termios& settings) {
  bool keys_stop_nothing =
      (settings.c_lflag & ISIG) == 0 ||
      (settings.c_cc[VQUIT] == _POSIX_VDISABLE && settings.c_cc[VSUSP] == _POSIX_VDISABLE);
  return (settings.c_lflag & (ECHO | ICANON | IEXTEN)) == 0 && keys_stop_nothing &&
         (settings.c_iflag & (IXON | ICRNL)) == 0 && (settings.c_oflag & OPOST) == 0;
}

// Polls `done` every 10 ms for up to `timeout_ms`; whether it came true.
bool Eventually(const std::function<bool()>& done, int timeout_ms = 15000) {
  auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeout_ms)) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A field of /proc/PID/status, such as the peak resident size "VmHWM", in kB;
// -1 when the process has no such field.
long StatusField(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return -1;
}

// The one-letter state of a process: "T" while stopped, "S" while waiting.
std::string ProcessState(pid_t pid) {
  std::string text = test_support::ReadAll("/proc/" + std::to_string(pid) + "/stat");
  size_t end_of_name = text.rfind(')');
  return end_of_name == std::string::npos ? "" : text.substr(end_of_name + 2, 1);
}

// The times the process went to sleep (or stopped) so far.
long Sleeps(pid_t pid) { return StatusField(pid, "voluntary_ctxt_switches"); }

// The processor time that the process has used so far, in milliseconds.
long CpuMs(pid_t pid) {
  std::string text = test_support::ReadAll("/proc/" + std::to_string(pid) + "/stat");
  size_t end_of_name = text.rfind(')');
  if (end_of_name == std::string::npos) return -1;
  std::istringstream fields(text.substr(end_of_name + 2));
  std::string field;
  long ticks = 0;
  // After the name: the state is field 3, user time 14 and system time 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stol(field);
  }
  return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

// Waits until the process has read `count` more bytes than `read_before`
// and gone to sleep twice since: then the wait that follows the last of
// them (such as the 50 ms in which an Esc may start a sequence) has run
// out, and what it decides is decided, however slowly the machine runs.
// The first sleep may be that wait itself, the second comes after it.
bool UntilTakenAndWaitedOut(pid_t pid, long read_before, size_t count) {
  if (!Eventually([&] { return BytesRead(pid) >= read_before + static_cast<long>(count); })) {
    return false;
  }
  long sleeps = Sleeps(pid);
  return Eventually([&] { return Sleeps(pid) >= sleeps + 2; });
}

// Whether `number` waits to be delivered to the process.
bool SignalPending(pid_t pid, int number) {
  std::string text = test_support::ReadAll("/proc/" + std::to_string(pid) + "/status");
  for (const char* field : {"\nSigPnd:", "\nShdPnd:"}) {
    size_t at = text.find(field);
    if (at == std::string::npos) continue;
    unsigned long long mask = std::stoull(text.substr(at + std::strlen(field)), nullptr, 16);
    if ((mask >> (number - 1) & 1) != 0) return true;
  }
  return false;
}

// ---- Through pipes ----

TEST(BaseconvertPipeTest, ClosedInputGivesZeroesAndNoHang) {
  Launch launch;
  launch.program = Program();
  launch.input = e2e::Stdin::Closed();
  e2e::ExpectZeroBases(e2e::Run(launch));
}

// A signal that the parent ignored (a script's background job, nohup) stays
// ignored: the interrupt signal is no break then.
TEST(BaseconvertPipeTest, IgnoredInterruptStaysIgnored) {
  Launch launch;
  launch.program = Program();
  launch.ignored_signals = {SIGINT};
  e2e::Running running(launch);
  ASSERT_EQ(running.ReadUntil(kFirstPrompt), kFirstPrompt);
  kill(running.pid(), SIGINT);
  running.Write("2\n1010\n8\n\n");
  Outcome outcome = running.Finish();
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, Dialogue("2", "1010", "8") + kWorkedResult + kDone + "\r\n");
}

// ---- On a terminal ----

class BaseconvertTerminalTest : public ::testing::Test {
 protected:
  void Start() {
    session_ = std::make_unique<PtySession>(Program(), dir_.path());
    ASSERT_NE(session_->ReadUntil(kFirstPrompt).find(kFirstPrompt), std::string::npos);
    EXPECT_TRUE(IsRaw(session_->Settings()));
  }

  // Types `keys` and waits until `shown` has appeared.
  void TypeAndSee(const std::string& keys, const std::string& shown) {
    session_->Type(keys);
    ASSERT_NE(session_->ReadUntil(shown).find(shown), std::string::npos)
        << "missing: " << shown << "\nshown: " << session_->output();
  }

  // Waits for the end; the terminal must be as it was before the program.
  int End() {
    int exit_code = session_->Wait();
    EXPECT_TRUE(e2e::SameSettings(session_->Settings(), SettingsBefore()));
    EXPECT_EQ(session_->error_output(), "");
    return exit_code;
  }

  // Answers the first prompt and the wait; the second prompt has appeared.
  void PastTheWait(const std::string& source) {
    TypeAndSee(source + "\r", kFirstPrompt + source + "\r\n");
    TypeAndSee("", kSecondPrompt);
  }

  test_support::TempDir dir_;
  std::unique_ptr<PtySession> session_;
};

TEST_F(BaseconvertTerminalTest, DialogueWithTheWaitAndTypeAhead) {
  Start();
  // The wait begins after the answer was typed, and the second prompt is
  // seen after it ends: however slowly the machine runs, the time between
  // them can only be longer than the wait (counted in whole milliseconds).
  auto typed = std::chrono::steady_clock::now();
  TypeAndSee("2\r", kFirstPrompt + "2\r\n");
  // Typed during the wait: neither echoed nor lost.
  session_->Type("1010\r");
  ASSERT_NE(session_->ReadUntil(kSecondPrompt).find(kSecondPrompt), std::string::npos);
  EXPECT_GE(std::chrono::steady_clock::now() - typed, std::chrono::milliseconds(999))
      << "the second prompt came before the wait was over";
  ASSERT_NE(session_->ReadUntil(kThirdPrompt).find(kThirdPrompt), std::string::npos);
  TypeAndSee("8\r", kDone);
  session_->Type("\r");
  EXPECT_EQ(End(), 0);
  EXPECT_EQ(session_->output(), Dialogue("2", "1010", "8") + kWorkedResult + kDone + "\r\n");
}

TEST_F(BaseconvertTerminalTest, EditingKeys) {
  const std::string rub_out = "\b \b";
  Start();
  // DEL and Ctrl-S rub out; cursor and function keys and Ctrl-Z do nothing.
  TypeAndSee("19\x7f\x1b[D\x1bOP\x1a", kFirstPrompt + "19" + rub_out);
  TypeAndSee(
      "6\x13"
      "0\r",
      "6" + rub_out + "0\r\n");
  TypeAndSee("", kSecondPrompt);
  // A lone Esc clears the line.
  TypeAndSee("5", kSecondPrompt + "5");
  TypeAndSee("\x1b", kSecondPrompt + "5" + rub_out);
  // So does Ctrl-A; Ctrl-D and Ctrl-F bring back what was typed and removed.
  TypeAndSee(
      "1234\x01"
      "9\x04\x06\r",
      "1234" + rub_out + rub_out + rub_out + rub_out + "9234\r\n");
  // Ctrl-D brings back a character of the line before: the "2" of "9234".
  TypeAndSee("1\x04\r", kThirdPrompt + "12\r\n");
  TypeAndSee("", kDone);
  session_->Type("\r");
  EXPECT_EQ(End(), 0);
  EXPECT_NE(session_->output().find("9234 in het 10-tallig stelsel is 5416 in het 12-tallig\r\n"),
            std::string::npos)
      << session_->output();
}

TEST_F(BaseconvertTerminalTest, ControlCharactersShowAsSymbols) {
  Start();
  PastTheWait("10");
  TypeAndSee("-9\r", kThirdPrompt);
  TypeAndSee("100\r", kDone);
  session_->Type("\r");
  EXPECT_EQ(End(), 0);
  EXPECT_NE(session_->output().find("stelsel is \u2190 in het 100-tallig\r\n"), std::string::npos);
}

TEST_F(BaseconvertTerminalTest, CtrlCEndsTheProgramAnywhere) {
  struct Case {
    const char* name;
    std::string keys;   // typed and seen before Ctrl-C
    std::string shown;  // what is on the screen then
    std::string ended;  // what the screen ends with
  } cases[] = {
      {"at the first prompt", "", kFirstPrompt, kFirstPrompt + "^C\r\n"},
      {"while typing", "12", kFirstPrompt + "12", kFirstPrompt + "12^C\r\n"},
      // Keys typed ahead are dropped with the break.
      {"during the wait", "2\r1010\r", kFirstPrompt + "2\r\n", "2\r\n" + kSecondPrompt + "^C\r\n"},
      {"at the third prompt", "2\r1010\r", kThirdPrompt, kThirdPrompt + "^C\r\n"},
      {"waiting for Enter", "2\r1010\r8\r", kDone, kDone + "^C\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    TypeAndSee(c.keys, c.shown);
    session_->Type("\x03");
    EXPECT_EQ(End(), 255);
    const std::string& output = session_->output();
    EXPECT_EQ(output.substr(output.size() - std::min(output.size(), c.ended.size())), c.ended);
  }
}

// In a session of its own, the terminal is not the program's controlling
// one, and the terminal sends no signal for Ctrl-C: the key itself breaks.
TEST_F(BaseconvertTerminalTest, CtrlCOnATerminalThatIsNotTheControllingOne) {
  std::vector<std::string> args = {"-w"};
  for (const std::string& word : e2e::ProgramCommand(Program())) args.push_back(word);
  session_ = std::make_unique<PtySession>("/usr/bin/setsid",
                                          e2e::PtyLaunch{.args = args, .cwd = dir_.path()});
  ASSERT_NE(session_->ReadUntil(kFirstPrompt).find(kFirstPrompt), std::string::npos);
  EXPECT_TRUE(IsRaw(session_->Settings()));
  TypeAndSee("12", kFirstPrompt + "12");
  session_->Type("\x03");
  EXPECT_EQ(End(), 255);
  EXPECT_EQ(session_->output(), kFirstPrompt + "12^C\r\n");
}

TEST_F(BaseconvertTerminalTest, InterruptSignalIsCtrlC) {
  Start();
  session_->Signal(SIGINT);
  EXPECT_EQ(End(), 255);
  EXPECT_EQ(session_->output(), kFirstPrompt + "^C\r\n");
}

TEST_F(BaseconvertTerminalTest, SignalsGiveTheTerminalBack) {
  for (int number : {SIGTERM, SIGHUP, SIGSEGV}) {
    SCOPED_TRACE(strsignal(number));
    Start();
    session_->Signal(number);
    EXPECT_EQ(End(), -1);
    EXPECT_EQ(session_->term_signal(), number);
  }
}

// Every signal whose default action ends the process; SIGKILL alone cannot
// be caught. (SIGINT is the break key; SIGPIPE and SIGXFSZ are ignored.)
TEST_F(BaseconvertTerminalTest, EverySignalThatEndsTheProgramGivesTheTerminalBack) {
  std::vector<int> numbers = {SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,    SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                              SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
  // Not on every processor.
#ifdef SIGSTKFLT
  numbers.push_back(SIGSTKFLT);
#endif
#ifdef SIGEMT
  numbers.push_back(SIGEMT);
#endif
  // From 32: the two below SIGRTMIN are the C library's, but another process
  // may still send them.
  for (int number = 32; number <= SIGRTMAX; ++number) {
    if (e2e::SignalReachesProgram(number)) numbers.push_back(number);
  }
  for (int number : numbers) {
    SCOPED_TRACE(number);
    Start();
    session_->Signal(number);
    EXPECT_EQ(End(), -1);
    EXPECT_EQ(session_->term_signal(), number);
  }
}

// Keys typed before the program takes raw mode (pasted answers, or typed
// during a slow start) pass the terminal's line mode, which turns Enter into
// LF: they act as typed in raw mode all the same, each Enter ending its
// line. A Ctrl-J typed in raw mode is no Enter.
TEST_F(BaseconvertTerminalTest, KeysTypedAheadOfRawModeKeepTheirEnter) {
  session_ = std::make_unique<PtySession>(
      Program(), PtyLaunch{.args = {}, .cwd = dir_.path(), .typed_ahead = "2\r1010\r"});
  ASSERT_NE(session_->ReadUntil(kThirdPrompt).find(kThirdPrompt), std::string::npos)
      << session_->output();
  EXPECT_TRUE(IsRaw(session_->Settings()));
  TypeAndSee("\n8\r", kDone);
  session_->Type("\r");
  EXPECT_EQ(End(), 0);
  // The terminal echoed the keys typed ahead, in its line mode.
  EXPECT_EQ(session_->output(),
            "2\n1010\n" + Dialogue("2", "1010", "8") + kWorkedResult + kDone + "\r\n");
}

// The calls that switch the terminal's modes once its output has drained
// (tcsetattr with TCSADRAIN, as raw mode is taken), each held by a seccomp
// filter in the program until the test has answered it: with EIO while
// failing, else by letting it through.
class DrainingSwitches {
 public:
  DrainingSwitches() {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel_) != 0) {
      throw std::runtime_error("socketpair");
    }
  }
  ~DrainingSwitches() {
    stop_ = true;
    if (answering_.joinable()) answering_.join();
    for (int fd : {channel_[0], channel_[1], listener_}) {
      if (fd != -1) close(fd);
    }
  }
  DrainingSwitches(const DrainingSwitches&) = delete;
  DrainingSwitches& operator=(const DrainingSwitches&) = delete;

  // For PtyLaunch::before_start: puts the filter on the child and hands the
  // test what answers it.
  std::function<void()> InChild() const {
    int end = channel_[1];
    return [end] { HandOver(end, Install()); };
  }
  // After the start: answers from now on; false when the child has no
  // filter.
  bool Answer() {
    close(channel_[1]);
    channel_[1] = -1;
    listener_ = Receive(channel_[0]);
    if (listener_ < 0) return false;
    answering_ = std::thread([this] { AnswerAll(); });
    return true;
  }
  void Fail(bool failing) { failing_ = failing; }
  int failed() const { return failed_; }

 private:
  // A test's filter: it can only add a failure, so the processor's calling
  // convention need not be checked.
  static int Install() {
    // The second argument of an ioctl, in its low 32 bits.
    constexpr uint32_t kRequest =
        offsetof(struct seccomp_data, args[1]) + (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0);
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ioctl, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kRequest),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, TCSETSW, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
    };
    struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
    return static_cast<int>(
        syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
  }
  // A message of one byte that carries one descriptor.
  struct DescriptorMessage {
    DescriptorMessage() {
      header.msg_iov = &data;
      header.msg_iovlen = 1;
      header.msg_control = control;
      header.msg_controllen = sizeof control;
    }
    DescriptorMessage(const DescriptorMessage&) = delete;
    DescriptorMessage& operator=(const DescriptorMessage&) = delete;

    char byte = 0;
    struct iovec data = {&byte, 1};
    alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    struct msghdr header {};
  };
  static void HandOver(int end, int listener) {
    if (listener < 0) return;
    DescriptorMessage message;
    struct cmsghdr* header = CMSG_FIRSTHDR(&message.header);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &listener, sizeof(int));
    sendmsg(end, &message.header, 0);
    close(listener);
  }
  static int Receive(int end) {
    DescriptorMessage message;
    if (recvmsg(end, &message.header, MSG_CMSG_CLOEXEC) != 1) return -1;
    struct cmsghdr* header = CMSG_FIRSTHDR(&message.header);
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS) return -1;
    int listener = -1;
    std::memcpy(&listener, CMSG_DATA(header), sizeof(int));
    return listener;
  }
  void AnswerAll() {
    while (!stop_) {
      struct pollfd ready = {listener_, POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) continue;
      if ((ready.revents & POLLIN) == 0) return;  // the program has ended
      struct seccomp_notif request {};
      if (ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) continue;
      struct seccomp_notif_resp response {};
      response.id = request.id;
      if (failing_) {
        response.error = -EIO;
        ++failed_;
      } else {
        response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
      }
      ioctl(listener_, SECCOMP_IOCTL_NOTIF_SEND, &response);
    }
  }

  int channel_[2] = {-1, -1};
  int listener_ = -1;
  std::thread answering_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> failing_{true};
  std::atomic<int> failed_{0};
};

// A switch to raw mode that the terminal refuses is noticed and tried again.
// Until it succeeds, the keys come as the terminal's own line mode gives
// them: it echoes them too, and Enter still ends the line. Then the dialogue
// goes on in raw mode, and the terminal ends as it was.
TEST_F(BaseconvertTerminalTest, ARefusedSwitchToRawModeIsTriedAgain) {
  DrainingSwitches switches;
  session_ = std::make_unique<PtySession>(
      Program(), PtyLaunch{.args = {}, .cwd = dir_.path(), .before_start = switches.InChild()});
  ASSERT_TRUE(switches.Answer()) << "no seccomp filter";
  ASSERT_NE(session_->ReadUntil(kFirstPrompt).find(kFirstPrompt), std::string::npos);
  EXPECT_FALSE(IsRaw(session_->Settings()));
  TypeAndSee("2\r", kFirstPrompt + "2\n2\r\n");
  int failed = switches.failed();
  ASSERT_TRUE(Eventually([&] { return switches.failed() > failed; })) << "not tried again";
  switches.Fail(false);
  ASSERT_TRUE(Eventually([&] { return IsRaw(session_->Settings()); }));
  TypeAndSee("", kSecondPrompt);
  TypeAndSee("1010\r8\r", kDone);
  session_->Type("\r");
  EXPECT_EQ(End(), 0);
  EXPECT_EQ(session_->output(), kFirstPrompt + "2\n" +
                                    Dialogue("2", "1010", "8").substr(kFirstPrompt.size()) +
                                    kWorkedResult + kDone + "\r\n");
}

// Another program that turns the terminal's echo and line editing on while
// this one waits for a key has that undone at the next look: the keys act
// as in raw mode again.
TEST_F(BaseconvertTerminalTest, ModesTurnedOnBehindItsBackAreUndone) {
  Start();
  struct termios changed = session_->Settings();
  changed.c_lflag |= ECHO | ICANON;
  session_->ChangeSettings(changed);
  ASSERT_TRUE(Eventually([&] { return IsRaw(session_->Settings()); })) << "left in line mode";
  TypeAndSee("2\r", kFirstPrompt + "2\r\n");
  TypeAndSee("1010\r8\r", kDone);
  session_->Type("\r");
  EXPECT_EQ(End(), 0);
  EXPECT_EQ(session_->output(), Dialogue("2", "1010", "8") + kWorkedResult + kDone + "\r\n");
}

// A Ctrl-C during the one-second wait ends the program when the wait is
// over; the wait sleeps meanwhile, using a small part of the processor time
// that it would take if it spun.
TEST_F(BaseconvertTerminalTest, CtrlCDuringTheWaitDoesNotSpin) {
  Start();
  TypeAndSee("2\r", kFirstPrompt + "2\r\n");
  long before = CpuMs(session_->pid());
  session_->Type("\x03");
  EXPECT_EQ(End(), 255);
  EXPECT_LT(session_->cpu_ms() - before, 250);
  EXPECT_EQ(session_->output(), kFirstPrompt + "2\r\n" + kSecondPrompt + "^C\r\n");
}

// Keys typed faster than they are read wait in the terminal's queue, not in
// the program: 4 MB of keys without an Enter leave its size as it was.
TEST_F(BaseconvertTerminalTest, AFloodOfKeysTakesNoMemory) {
  Start();
  long before = StatusField(session_->pid(), "VmHWM");
  ASSERT_GT(before, 0);
  session_->Type(std::string(4 << 20, 'x'));
  long after = StatusField(session_->pid(), "VmHWM");
  EXPECT_LT(after - before, 512) << before << " kB before, " << after << " kB after";
  session_->Type("\r");
  EXPECT_EQ(End(), 106);
  const std::string& output = session_->output();
  EXPECT_EQ(output.substr(0, output.find("Runtime")),
            kFirstPrompt + std::string(126, 'x') + "\r\n");
}

// Keys typed one by one during the one-second wait are taken as they come:
// an Esc followed by nothing at once is an Esc, not the start of an Alt key.
// Each key comes once the program has taken the one before and its 50 ms
// have run out, as a user's typing does on a machine of any speed.
TEST_F(BaseconvertTerminalTest, EscTypedDuringTheWaitIsAnEsc) {
  const std::string rub_out = "\b \b";
  struct Case {
    std::vector<std::string> keys;
    std::string digits;  // the line that the second prompt reads
  } cases[] = {
      {{"1", "\x1b", "5", "\r"}, "5"},
      {{"1", "\x1b", "\r"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    Start();
    TypeAndSee("10\r", kFirstPrompt + "10\r\n");
    pid_t pid = session_->pid();
    for (const std::string& key : c.keys) {
      long read_before = BytesRead(pid);
      session_->Type(key);
      ASSERT_TRUE(UntilTakenAndWaitedOut(pid, read_before, key.size()));
    }
    std::string echo = "1" + rub_out + c.digits + "\r\n";
    TypeAndSee("", kSecondPrompt + echo + kThirdPrompt);
    TypeAndSee("10\r", kDone);
    session_->Type("\r");
    EXPECT_EQ(End(), 0);
    EXPECT_EQ(session_->output(), kFirstPrompt + "10\r\n" + kSecondPrompt + echo + kThirdPrompt +
                                      "10\r\n" + c.digits + " in het 10-tallig stelsel is " +
                                      (c.digits.empty() ? "0" : c.digits) +
                                      " in het 10-tallig\r\n" + kDone + "\r\n");
  }
}

// Bytes that a terminal would take as commands show as characters: CSI and
// OSC typed in UTF-8 and a raw CSI in the echo, and a result digit of code
// 155.
TEST_F(BaseconvertTerminalTest, BytesAbove127ShowAsCodePage437) {
  Start();
  PastTheWait("10");
  TypeAndSee("107\r", kThirdPrompt);
  TypeAndSee("200\r", kDone);
  session_->Type(
      "\xc2\x9b"
      "2J\x9b\xc2\x9d\r");
  EXPECT_EQ(End(), 0);
  EXPECT_EQ(session_->output(), Dialogue("10", "107", "200") +
                                    "107 in het 10-tallig stelsel is \u00A2 in het 200-tallig\r\n" +
                                    kDone +
                                    "\u252C\u00A2"
                                    "2J\u00A2\u252C\u00A5\r\n");
}

TEST_F(BaseconvertTerminalTest, TerminatedDuringTheWait) {
  Start();
  TypeAndSee("2\r", kFirstPrompt + "2\r\n");
  session_->Signal(SIGTERM);
  EXPECT_EQ(End(), -1);
  EXPECT_EQ(session_->term_signal(), SIGTERM);
}

TEST_F(BaseconvertTerminalTest, ReportContinuesTheScreenLine) {
  Start();
  PastTheWait("2");
  TypeAndSee("5\r", kThirdPrompt);
  session_->Type("0\r");
  EXPECT_EQ(End(), 200);
  const std::string& output = session_->output();
  std::string shown = Dialogue("2", "5", "0") + "5 in het 2-tallig stelsel is ";
  EXPECT_EQ(output.substr(0, shown.size()), shown);
  EXPECT_NE(ReportLocation(output.substr(shown.size()), 200, "\r\n"), "") << output;
}

TEST_F(BaseconvertTerminalTest, ReportForNoNumber) {
  Start();
  session_->Type("abc\r");
  EXPECT_EQ(End(), 106);
  const std::string& output = session_->output();
  EXPECT_EQ(output.substr(0, output.find("Runtime")), kFirstPrompt + "abc\r\n");
  EXPECT_NE(ReportLocation(output, 106, "\r\n"), "") << output;
}

// With the keys from the terminal, only the report goes to standard output.
// When that refuses it, the exit code is all that is left, never a signal.
TEST_F(BaseconvertTerminalTest, RefusedReportLeavesTheExitCode) {
  struct RefusalCase {
    const char* name;
    bool pipe_without_reader;  // else a file over its size limit
  };
  for (const RefusalCase& c : {RefusalCase{"a pipe without a reader", true},
                               RefusalCase{"a file over its size limit", false}}) {
    SCOPED_TRACE(c.name);
    int output = -1;
    PtyLaunch launch{.args = {}, .cwd = dir_.path()};
    if (c.pipe_without_reader) {
      int ends[2];
      ASSERT_EQ(pipe(ends), 0);
      close(ends[0]);
      output = ends[1];
    } else {
      output = open(dir_.File("report").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      ASSERT_GE(output, 0);
      launch.args = {"-c", "ulimit -f 0; exec " + e2e::ShellCommand(Program())};
    }
    launch.standard_output = output;
    session_ = std::make_unique<PtySession>(c.pipe_without_reader ? Program() : "/bin/sh", launch);
    close(output);
    ASSERT_NE(session_->ReadUntil(kFirstPrompt).find(kFirstPrompt), std::string::npos);
    session_->Type("abc\r");
    EXPECT_EQ(End(), 106);
    EXPECT_EQ(session_->term_signal(), 0);
    EXPECT_EQ(session_->output(), kFirstPrompt + "abc\r\n");
    if (!c.pipe_without_reader) {
      EXPECT_EQ(dir_.Read("report"), "");  // refused, not written
    }
  }
}

// Signals that the parent ignored stay ignored at a terminal too; the
// dialogue goes on.
TEST_F(BaseconvertTerminalTest, IgnoredSignalsStayIgnored) {
  session_ = std::make_unique<PtySession>(
      "/bin/sh", e2e::PtyLaunch{.args = {"-c", "trap '' HUP INT QUIT TERM; exec " +
                                                   e2e::ShellCommand(Program())},
                                .cwd = dir_.path()});
  ASSERT_NE(session_->ReadUntil(kFirstPrompt).find(kFirstPrompt), std::string::npos);
  for (int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) session_->Signal(number);
  // The interrupt key sends the ignored signal: no break.
  TypeAndSee(std::string("\x03") + "2\r", kFirstPrompt + "2\r\n");
  TypeAndSee("", kSecondPrompt);
  TypeAndSee("1010\r8\r", kDone);
  session_->Type("\r");
  EXPECT_EQ(End(), 0);
  EXPECT_EQ(session_->output(), Dialogue("2", "1010", "8") + kWorkedResult + kDone + "\r\n");
}

// Stopped and continued over and over, as a CPU limiter does it: the wait
// and the Esc decision still end at their time, not started anew by each
// interruption.
TEST_F(BaseconvertTerminalTest, WaitsKeepTheirDeadlineUnderStopsAndContinues) {
  const std::string rub_out = "\b \b";
  Start();
  TypeAndSee("10\r", kFirstPrompt + "10\r\n");
  std::atomic<bool> cycling{true};
  pid_t pid = session_->pid();
  // Running for less than the Esc timeout at a time.
  std::thread limiter([&] {
    while (cycling) {
      kill(pid, SIGSTOP);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      kill(pid, SIGCONT);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  });
  std::string shown = session_->ReadUntil(kSecondPrompt, 20000);
  bool second_prompt = shown.find(kSecondPrompt) != std::string::npos;
  if (second_prompt) {
    // The Esc, once its 50 ms are over, clears the line: the next key can
    // then only follow it.
    session_->Type("1\x1b");
    session_->ReadUntil(kSecondPrompt + "1" + rub_out, 20000);
    session_->Type("5\r");
    session_->ReadUntil(kThirdPrompt, 20000);
  }
  cycling = false;
  limiter.join();
  kill(pid, SIGCONT);
  ASSERT_TRUE(second_prompt) << "the wait did not end";
  TypeAndSee("10\r", kDone);
  session_->Type("\r");
  EXPECT_EQ(End(), 0);
  EXPECT_EQ(session_->output(),
            kFirstPrompt + "10\r\n" + kSecondPrompt + "1" + rub_out + "5\r\n" + kThirdPrompt +
                "10\r\n5 in het 10-tallig stelsel is 5 in het 10-tallig\r\n" + kDone + "\r\n");
}

// Keys typed during the wait beyond the 16 that the keyboard holds: an Esc
// among them still clears the line, and an Enter typed once its 50 ms have
// run out ends it.
TEST_F(BaseconvertTerminalTest, EscPastTheKeyBufferKeepsItsTiming) {
  const std::string keys = "1234567890123456";
  Start();
  TypeAndSee("10\r", kFirstPrompt + "10\r\n");
  pid_t pid = session_->pid();
  long read_before = BytesRead(pid);
  session_->Type(keys + "\x1b");
  ASSERT_TRUE(UntilTakenAndWaitedOut(pid, read_before, keys.size() + 1));
  session_->Type("\r");
  std::string rub_outs;
  for (size_t i = 0; i < keys.size(); ++i) rub_outs += "\b \b";
  TypeAndSee("", kSecondPrompt + keys + rub_outs + "\r\n" + kThirdPrompt);
  TypeAndSee("10\r", kDone);
  session_->Type("\r");
  EXPECT_EQ(End(), 0);
  EXPECT_EQ(session_->output(),
            kFirstPrompt + "10\r\n" + kSecondPrompt + keys + rub_outs + "\r\n" + kThirdPrompt +
                "10\r\n in het 10-tallig stelsel is 0 in het 10-tallig\r\n" + kDone + "\r\n");
}

// A terminal whose locale is not UTF-8 gets plain ASCII, "?" for the rest:
// a result digit of code 155 (CSI on an 8-bit terminal) and typed UTF-8.
TEST_F(BaseconvertTerminalTest, TerminalWithoutUtf8GetsAscii) {
  std::vector<std::string> args = {"LANG=C.UTF-8", "LC_ALL=C"};
  for (const std::string& word : e2e::ProgramCommand(Program())) args.push_back(word);
  session_ = std::make_unique<PtySession>("/usr/bin/env",
                                          e2e::PtyLaunch{.args = args, .cwd = dir_.path()});
  ASSERT_NE(session_->ReadUntil(kFirstPrompt).find(kFirstPrompt), std::string::npos);
  PastTheWait("10");
  TypeAndSee("107\r", kThirdPrompt);
  TypeAndSee("200\r", kDone);
  session_->Type(
      "\xc2\x9b"
      "2J\x9b\r");
  EXPECT_EQ(End(), 0);
  EXPECT_EQ(session_->output(), Dialogue("10", "107", "200") +
                                    "107 in het 10-tallig stelsel is ? in het 200-tallig\r\n" +
                                    kDone + "??2J?\r\n");
}

// After the terminal was given back on the way out, nothing takes raw mode
// again: not a SIGCONT while the report waits for a full standard output.
TEST_F(BaseconvertTerminalTest, NoRawModeAfterItWasGivenBack) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  std::string fill(4096, 'x');
  while (write(ends[1], fill.data(), fill.size()) > 0) {
  }
  session_ = std::make_unique<PtySession>(
      Program(), PtyLaunch{.args = {}, .cwd = dir_.path(), .standard_output = ends[1]});
  close(ends[1]);
  ASSERT_NE(session_->ReadUntil(kFirstPrompt).find(kFirstPrompt), std::string::npos);
  session_->Type("abc\r");
  ASSERT_TRUE(
      Eventually([&] { return e2e::SameSettings(session_->Settings(), SettingsBefore()); }));
  pid_t pid = session_->pid();
  ASSERT_TRUE(Eventually([&] { return ProcessState(pid) == "S"; }));
  session_->Signal(SIGCONT);
  ASSERT_TRUE(Eventually([&] { return !SignalPending(pid, SIGCONT) && ProcessState(pid) == "S"; }));
  close(ends[0]);  // the report's write fails now, and the program ends
  EXPECT_EQ(End(), 106);
  EXPECT_EQ(session_->output(), kFirstPrompt + "abc\r\n");
}

// In an orphaned process group (a session of its own here) the kernel
// discards a stop signal: the program goes on, in raw mode.
TEST_F(BaseconvertTerminalTest, DiscardedStopLeavesRawMode) {
  Start();
  const char* typed[] = {"1", "0", "\r"};
  int i = 0;
  pid_t pid = session_->pid();
  for (int number : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(strsignal(number));
    // Keys typed while the handler has the terminal given back would be
    // echoed twice; an emulator makes that moment long. So the keys come once
    // the program has woken for the signal and waits again.
    ASSERT_TRUE(Eventually([&] { return ProcessState(pid) == "S"; }));
    long sleeps = StatusField(pid, "voluntary_ctxt_switches");
    session_->Signal(number);
    ASSERT_TRUE(Eventually([&] {
      return StatusField(pid, "voluntary_ctxt_switches") > sleeps && ProcessState(pid) == "S";
    }));
    std::string so_far = kFirstPrompt + std::string("10").substr(0, static_cast<size_t>(i));
    TypeAndSee(typed[i], i < 2 ? so_far + typed[i] : kFirstPrompt + "10\r\n");
    ++i;
    EXPECT_NE(ProcessState(pid), "T");
    EXPECT_TRUE(IsRaw(session_->Settings()));
  }
  TypeAndSee("", kSecondPrompt);
  TypeAndSee("7\r10\r", kDone);
  session_->Type("\r");
  EXPECT_EQ(End(), 0);
}

// ---- Job control, from an interactive shell ----

// At the second prompt: the rest of the worked example (1010 in base 2 to
// base 8), its result, the last Enter and the program's end with 0.
void FinishWorkedExample(JobShell& shell) {
  shell.Type("1010\r8\r");
  ASSERT_TRUE(shell.ReadUntil(kDone)) << shell.output();
  shell.Type("\r");
  EXPECT_EQ(shell.Wait(), 0);
}

// baseconvert in the foreground of an interactive sh on a terminal. A stop
// signal gives the terminal back to the shell before the program stops; fg
// brings raw mode back, and the dialogue goes on where it was.
TEST(BaseconvertJobControlTest, StopAndContinueFromAnInteractiveShell) {
  test_support::TempDir dir;
  PtySession shell("/bin/sh", e2e::PtyLaunch{.args = {"-i"}, .cwd = dir.path()});
  // The quotes keep the echo of the typed line from matching.
  shell.Type("echo rea''dy\n");
  ASSERT_NE(shell.ReadUntil("ready\n").find("ready\n"), std::string::npos);
  const struct termios shell_settings = shell.Settings();
  ASSERT_FALSE(IsRaw(shell_settings));

  shell.Type("sh -c 'echo pid=$$; exec \"$@\"' sh " + e2e::ShellCommand(Program()) + " 2>err\n");
  std::string shown = shell.ReadUntil(kFirstPrompt);
  ASSERT_NE(shown.find(kFirstPrompt), std::string::npos) << shown;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(shown, match, std::regex("pid=([0-9]+)\n")));
  pid_t pid = std::stoi(match[1].str());
  ASSERT_TRUE(Eventually([&] { return IsRaw(shell.Settings()); }));

  for (int number : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(strsignal(number));
    kill(pid, number);
    ASSERT_TRUE(Eventually([&] { return ProcessState(pid) == "T"; }));
    EXPECT_TRUE(Eventually([&] { return e2e::SameSettings(shell.Settings(), shell_settings); }))
        << "the terminal was not given back";
    shell.Type("fg\n");
    EXPECT_TRUE(Eventually([&] { return ProcessState(pid) != "T" && IsRaw(shell.Settings()); }))
        << "raw mode did not come back";
  }

  // Enter arrives as CR again, and keys are echoed once, by the program. Ctrl-Z
  // is a key, and ignored.
  shell.Type(
      "\x1a"
      "2\r");
  ASSERT_NE(shell.ReadUntil("2\r\n" + kSecondPrompt).find("2\r\n" + kSecondPrompt),
            std::string::npos)
      << shell.output();
  shell.Type("1010\r8\r");
  ASSERT_NE(shell.ReadUntil(kWorkedResult + kDone).find(kWorkedResult + kDone), std::string::npos)
      << shell.output();
  shell.Type("\r");
  ASSERT_TRUE(Eventually([&] { return ProcessState(pid).empty(); }));
  EXPECT_TRUE(Eventually([&] { return e2e::SameSettings(shell.Settings(), shell_settings); }));
  shell.Type("echo status=$?\n");
  EXPECT_NE(shell.ReadUntil("status=0\n").find("status=0\n"), std::string::npos) << shell.output();
  shell.Type("exit\n");
  EXPECT_EQ(shell.Wait(), 0);
  EXPECT_EQ(dir.Read("err"), "");
}

// Started in the background (`baseconvert &`), the program leaves the
// terminal alone; brought to the foreground without a SIGCONT, as fg does
// for a job that runs, it takes raw mode and the dialogue works.
TEST(BaseconvertJobControlTest, StartedInTheBackgroundThenForeground) {
  JobShell shell(Program(), false);
  ASSERT_TRUE(shell.ReadUntil(kFirstPrompt));
  const struct termios normal = shell.Settings();
  ASSERT_FALSE(IsRaw(normal));
  ASSERT_TRUE(Eventually([&] { return ProcessState(shell.job()) == "S"; }));
  EXPECT_FALSE(IsRaw(shell.Settings()));
  shell.Do('f');
  EXPECT_TRUE(Eventually([&] { return IsRaw(shell.Settings()); }))
      << "no raw mode in the foreground";
  shell.Type("2\r");
  ASSERT_TRUE(shell.ReadUntil("2\r\n" + kSecondPrompt)) << shell.output();
  ASSERT_NO_FATAL_FAILURE(FinishWorkedExample(shell));
  EXPECT_EQ(shell.output(), Dialogue("2", "1010", "8") + kWorkedResult + kDone + "\r\n");
  EXPECT_TRUE(e2e::SameSettings(shell.Settings(), normal));
  EXPECT_EQ(shell.ErrorOutput(), "");
}

// Stopped from outside, continued in the background (bg), where it must not
// touch the terminal, then moved to the foreground without a SIGCONT (fg):
// raw mode comes back and the dialogue goes on where it was. A SIGCONT after
// the shell set its own modes in the foreground brings raw mode back too.
TEST(BaseconvertJobControlTest, StopBackgroundForeground) {
  JobShell shell(Program(), true);
  ASSERT_TRUE(shell.ReadUntil(kFirstPrompt));
  ASSERT_TRUE(Eventually([&] { return IsRaw(shell.Settings()); }));
  pid_t job = shell.job();
  struct Case {
    int stop;
    std::string key, echo;
  } cases[] = {{SIGSTOP, "1", "1"}, {SIGTSTP, "0", "0"}, {SIGSTOP, "\r", "\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.stop));
    kill(job, c.stop);
    ASSERT_TRUE(Eventually([&] { return ProcessState(job) == "T"; }));
    shell.Do('b');
    shell.Do('n');
    kill(job, SIGCONT);
    ASSERT_TRUE(Eventually([&] { return ProcessState(job) != "T"; }));
    // Some turns of its waits in the background: it stays running, and
    // leaves the terminal as the shell set it.
    long sleeps = Sleeps(job);
    EXPECT_TRUE(Eventually([&] { return Sleeps(job) >= sleeps + 3 || ProcessState(job) == "T"; }));
    EXPECT_NE(ProcessState(job), "T") << "stopped in the background";
    EXPECT_FALSE(IsRaw(shell.Settings()));
    shell.Do('f');
    EXPECT_TRUE(Eventually([&] { return IsRaw(shell.Settings()); })) << "no raw mode after fg";
    std::string before = shell.output();
    shell.Type(c.key);
    ASSERT_TRUE(shell.ReadUntil(before + c.echo)) << shell.output();
  }
  ASSERT_TRUE(shell.ReadUntil(kSecondPrompt));
  shell.Do('n');
  ASSERT_FALSE(IsRaw(shell.Settings()));
  kill(job, SIGCONT);
  EXPECT_TRUE(Eventually([&] { return IsRaw(shell.Settings()); })) << "no raw mode after SIGCONT";
  shell.Type("1010\r2\r");
  ASSERT_TRUE(shell.ReadUntil(kDone)) << shell.output();
  shell.Type("\r");
  EXPECT_EQ(shell.Wait(), 0);
  EXPECT_EQ(shell.output(), Dialogue("10", "1010", "2") +
                                "1010 in het 10-tallig stelsel is 1111110010 in het 2-tallig\r\n" +
                                kDone + "\r\n");
  EXPECT_EQ(shell.ErrorOutput(), "");
}

// Input that becomes ready as the job goes to the background belongs to the
// foreground job: the program does not read it, so it is not stopped for
// reading there either. Back in the foreground, it reads it.
TEST(BaseconvertJobControlTest, NothingIsReadInTheBackground) {
  JobShell shell(Program(), true);
  ASSERT_TRUE(shell.ReadUntil(kFirstPrompt));
  ASSERT_TRUE(Eventually([&] { return IsRaw(shell.Settings()); }));
  pid_t job = shell.job();
  ASSERT_TRUE(Eventually([&] { return ProcessState(job) == "S"; }));
  long read_before = BytesRead(job);
  // Both within one turn of the program's wait, which began in the
  // foreground.
  shell.Do('b');
  shell.Type("2");
  long sleeps = Sleeps(job);
  ASSERT_TRUE(Eventually([&] { return Sleeps(job) >= sleeps + 3 || ProcessState(job) == "T"; }));
  ASSERT_NE(ProcessState(job), "T") << "stopped for reading in the background";
  EXPECT_EQ(BytesRead(job), read_before);
  shell.Do('f');
  ASSERT_TRUE(shell.ReadUntil(kFirstPrompt + "2")) << shell.output();
  shell.Type("\r");
  ASSERT_TRUE(shell.ReadUntil(kSecondPrompt)) << shell.output();
  ASSERT_NO_FATAL_FAILURE(FinishWorkedExample(shell));
  EXPECT_EQ(shell.output(), Dialogue("2", "1010", "8") + kWorkedResult + kDone + "\r\n");
  EXPECT_EQ(shell.ErrorOutput(), "");
}

// Started in the background, with a line typed for the foreground job, the
// program does not watch the input: it neither spins on it nor stops for
// it, but sleeps between its looks. In the foreground it takes that line as
// typed, although the terminal's line mode made its Enter an LF.
TEST(BaseconvertJobControlTest, InputIsNotWatchedInTheBackground) {
  JobShell shell(Program(), false);
  ASSERT_TRUE(shell.ReadUntil(kFirstPrompt));
  pid_t job = shell.job();
  ASSERT_TRUE(Eventually([&] { return ProcessState(job) == "S"; }));
  shell.Type("2\r");
  long cpu = CpuMs(job);
  long sleeps = Sleeps(job);
  ASSERT_TRUE(Eventually([&] { return Sleeps(job) >= sleeps + 10 || ProcessState(job) == "T"; }))
      << "it never sleeps";
  ASSERT_NE(ProcessState(job), "T") << "stopped for input in the background";
  // Ten sleeps of a tenth of a second each.
  EXPECT_LT(CpuMs(job) - cpu, 250) << "it spins";
  shell.Do('f');
  ASSERT_TRUE(shell.ReadUntil(kSecondPrompt)) << shell.output();
  ASSERT_NO_FATAL_FAILURE(FinishWorkedExample(shell));
  EXPECT_EQ(shell.output(), kFirstPrompt + "2\n" +
                                Dialogue("2", "1010", "8").substr(kFirstPrompt.size()) +
                                kWorkedResult + kDone + "\r\n");
  EXPECT_EQ(shell.ErrorOutput(), "");
}

// A way out taken in the background leaves the terminal to the job in the
// foreground, with the modes that its shell set there: nothing is set from
// the background (which would stop the program with SIGTTOU on its way out).
TEST(BaseconvertJobControlTest, EndingInTheBackgroundLeavesTheTerminalAlone) {
  JobShell shell(Program(), true);
  ASSERT_TRUE(shell.ReadUntil(kFirstPrompt));
  ASSERT_TRUE(Eventually([&] { return IsRaw(shell.Settings()); }));
  shell.Do('b');
  shell.Do('m');
  const struct termios shells = shell.Settings();
  kill(shell.job(), SIGTERM);
  EXPECT_EQ(shell.Wait(), -1);
  EXPECT_EQ(shell.term_signal(), SIGTERM);
  EXPECT_TRUE(e2e::SameSettings(shell.Settings(), shells));
  EXPECT_EQ(shell.ErrorOutput(), "");
}

}  // namespace
