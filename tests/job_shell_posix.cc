// The shell process forks the job, places it, and then answers the test's
// commands over a pipe; the job starts its program through the launcher.
#include "tests/job_shell_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "tests/process_posix.h"

namespace e2e {

// Forks a shell, which forks the job, and returns once the job's process id has come back through
// the replies pipe.
JobShell::JobShell(const std::string& program, bool foreground) {
  pty_.UntranslatedOutput();
  int commands[2];
  int replies[2];
  int errors[2];
  if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0 ||
      pipe2(errors, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  pid_t test = getpid();
  shell_ = fork();
  if (shell_ == 0) {
    DieWithParent(test);
    // If the shell kept this write end, its read loop would never see the end of the pipe when the
    // test closes its own.
    close(commands[1]);
    close(replies[0]);
    close(errors[0]);
    int terminal = pty_.terminal();
    // TIOCSCTTY gives the terminal only to a session leader, so setsid comes first.
    setsid();
    ioctl(terminal, TIOCSCTTY, 0);
    // A shell moves the foreground from the background too.
    signal(SIGTTOU, SIG_IGN);
    struct termios normal {};
    tcgetattr(terminal, &normal);
    struct termios own = normal;
    own.c_cc[VERASE] = '\b';
    pid_t shell = getpid();
    pid_t job = fork();
    if (job == 0) {
      DieWithParent(shell);
      setpgid(0, 0);
      if (foreground) tcsetpgrp(terminal, getpid());
      // An ignored signal stays ignored across exec, so the default is restored before the program
      // starts, but after tcsetpgrp, which would otherwise stop a background group.
      signal(SIGTTOU, SIG_DFL);
      dup2(terminal, 0);
      dup2(terminal, 1);
      dup2(errors[1], 2);
      Launch launch;
      launch.program = program;
      StartProgram(launch);
    }
    // Shell and job both set the group, so that it exists whichever of them runs first.
    setpgid(job, job);
    if (foreground) tcsetpgrp(terminal, job);
    write(replies[1], &job, sizeof job);
    char command;
    while (read(commands[0], &command, 1) == 1) {
      if (command == 'f') tcsetpgrp(terminal, job);
      if (command == 'b') tcsetpgrp(terminal, getpgrp());
      if (command == 'n') tcsetattr(terminal, TCSADRAIN, &normal);
      if (command == 'm') tcsetattr(terminal, TCSADRAIN, &own);
      // The answer is the raw wait status instead of the command byte, and the shell ends, so no
      // command can follow.
      if (command == 'w') {
        int status = 0;
        waitpid(job, &status, 0);
        write(replies[1], &status, sizeof status);
        _exit(0);
      }
      write(replies[1], &command, 1);
    }
    kill(job, SIGKILL);
    _exit(0);
  }
  close(commands[0]);
  close(replies[1]);
  close(errors[1]);
  commands_ = commands[1];
  replies_ = replies[0];
  errors_ = errors[0];
  if (read(replies_, &job_, sizeof job_) != sizeof job_) throw std::runtime_error("job");
  fcntl(pty_.master(), F_SETFL, fcntl(pty_.master(), F_GETFL) | O_NONBLOCK);
}

// Closing commands_ is what ends the shell's loop; waiting for the shell before that would block.
JobShell::~JobShell() {
  kill(job_, SIGKILL);
  close(commands_);
  waitpid(shell_, nullptr, 0);
  close(replies_);
  close(errors_);
}

void JobShell::Do(char command) {
  char done = 0;
  ASSERT_EQ(write(commands_, &command, 1), 1);
  ASSERT_EQ(read(replies_, &done, 1), 1);
}

int JobShell::Wait() {
  char command = 'w';
  int status = 0;
  if (write(commands_, &command, 1) != 1) return -2;
  struct pollfd request = {replies_, POLLIN, 0};
  // After 20 seconds without a status the job is killed, so that the shell's waitpid returns; the
  // result is then normally -1, with term_signal() 9.
  if (poll(&request, 1, 20000) <= 0) kill(job_, SIGKILL);
  if (read(replies_, &status, sizeof status) != sizeof status) return -2;
  waitpid(shell_, nullptr, 0);
  shell_ = -1;
  ReadFor(100);
  term_signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void JobShell::Type(std::string_view keys) { pty_.Type(keys); }

// Searches all output since the start, so text that was read earlier matches at once.
bool JobShell::ReadUntil(std::string_view needle, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    ReadFor(0);
    if (output_.find(needle) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(10000);
  }
}

// The timeout limits each silence, not the whole call: with 100, output arriving every 50 ms keeps
// it reading.
void JobShell::ReadFor(int timeout_ms) {
  struct pollfd request = {pty_.master(), POLLIN, 0};
  char buffer[4096];
  while (poll(&request, 1, timeout_ms) > 0) {
    ssize_t n = read(pty_.master(), buffer, sizeof buffer);
    if (n <= 0) break;
    output_.append(buffer, static_cast<size_t>(n));
  }
}

struct termios JobShell::Settings() const {
  struct termios settings {};
  tcgetattr(pty_.terminal(), &settings);
  return settings;
}

std::string JobShell::ErrorOutput() const {
  std::string text;
  char buffer[4096];
  // A blocking read would wait at an empty pipe while the job still holds the write end. Bytes
  // read are gone from the pipe, so a later call returns only newer text.
  fcntl(errors_, F_SETFL, fcntl(errors_, F_GETFL) | O_NONBLOCK);
  for (ssize_t n; (n = read(errors_, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

}  // namespace e2e
