// Windows: CreateProcess for each program, each pipe fed or drained by a
// thread of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>

#include "tests/launch.h"

namespace e2e {

// The feeder and drain threads hold pointers into input, out and err, so this object must stay at
// one address until Finish() has waited for them. No lock guards the strings: each belongs to its
// thread while that runs.
struct Running::State {
  PROCESS_INFORMATION process{};
  HANDLE input_thread = nullptr;
  HANDLE out_thread = nullptr;
  HANDLE err_thread = nullptr;
  int timeout_ms = 0;
  std::string input;
  // Null when standard input comes from a file. The feeder thread closes this handle, not
  // Finish().
  HANDLE input_write = nullptr;
  // Null when output goes to a file, or when the reader is to be gone from the start; no drain
  // thread runs then.
  HANDLE out_read = nullptr;
  HANDLE err_read = nullptr;
  std::string out;
  std::string err;
};

namespace {

// Allocated for one thread, which deletes it when it ends.
struct Drain {
  HANDLE pipe;
  std::string* text;
};

DWORD WINAPI DrainPipe(void* argument) {
  Drain* drain = static_cast<Drain*>(argument);
  char buffer[4096];
  DWORD got = 0;
  // Once the last write handle of the pipe is closed and its bytes are read, ReadFile fails, which
  // is the normal end here.
  while (ReadFile(drain->pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    drain->text->append(buffer, got);
  }
  delete drain;
  return 0;
}

struct Feed {
  HANDLE pipe;
  const std::string* text;
};

DWORD WINAPI FeedPipe(void* argument) {
  Feed* feed = static_cast<Feed*>(argument);
  const char* data = feed->text->data();
  size_t left = feed->text->size();
  while (left > 0) {
    DWORD written = 0;
    // Fails when the child has closed its end or ended; the rest of the input is then dropped.
    if (!WriteFile(feed->pipe, data, static_cast<DWORD>(left), &written, nullptr)) break;
    data += written;
    left -= written;
  }
  // Closing gives the child its end of input. With an empty text the loop is skipped and the child
  // sees the end at once.
  CloseHandle(feed->pipe);
  delete feed;
  return 0;
}

// A pipe whose one end the child inherits; the other end stays ours only.
void MakePipe(HANDLE* read_end, HANDLE* write_end, bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  ASSERT_TRUE(CreatePipe(read_end, write_end, &inherit, 0));
  // Both ends are created inheritable, so ours must lose the flag. A child holding the write end
  // of its own standard input would never see that input end.
  SetHandleInformation(child_reads ? *write_end : *read_end, HANDLE_FLAG_INHERIT, 0);
}

HANDLE OpenInherited(const std::string& path, bool for_writing) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     for_writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string CommandLine(const Launch& launch) {
  std::string line = "\"" + launch.program + "\"";
  for (const std::string& arg : launch.args) line += " \"" + arg + "\"";
  return line;
}

// The folder of this test program, where the build puts the programs and
// copies the files of tests/data.
std::string OwnFolder() {
  char self[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
  std::string path(self, length);
  // Keeps the separator, so names can be appended directly: "C:\b\t.exe" gives "C:\b\".
  return path.substr(0, path.find_last_of("\\/") + 1);
}

}  // namespace

std::string ProgramFile(std::string_view name) { return std::string(name) + ".exe"; }

std::string ProgramPath(std::string_view name) { return OwnFolder() + ProgramFile(name); }

std::string DataPath(const std::string& name) { return OwnFolder() + name; }

std::string DataFile(const std::string& name) {
  // Binary mode keeps each CR LF as two bytes, for comparison with a program's raw output.
  std::ifstream file(DataPath(name), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  // A missing file also reads as empty, so this one check reports both.
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

// "a\nb" becomes "a\r\nb". The text should hold bare LFs, since a CR already there is kept and
// doubled.
std::string WithSystemLineEnds(std::string_view lines) {
  std::string text;
  for (char c : lines) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

Running::Running(const Launch& launch) : state_(std::make_unique<State>()) {
  State* s = state_.get();
  s->timeout_ms = launch.timeout_ms;
  EXPECT_EQ(launch.stack_limit, 0u) << "a stack limit: not on Windows";
  EXPECT_FALSE(launch.from_descriptor) << "a start from a descriptor: not on Windows";
  EXPECT_TRUE(launch.ignored_signals.empty()) << "ignored signals: not on Windows";
  EXPECT_FALSE(launch.empty_environment) << "an empty environment: not on Windows";
  HANDLE child_in = nullptr;
  HANDLE child_out = nullptr;
  HANDLE child_err = nullptr;
  EXPECT_NE(launch.input.kind, Stdin::Kind::kClosed) << "not on Windows";
  if (launch.input.kind == Stdin::Kind::kFile) {
    child_in = OpenInherited(launch.input.path, false);
  } else {
    // Copied because the feeder may still be reading after the caller's launch has gone.
    s->input = launch.input.text;
    MakePipe(&child_in, &s->input_write, true);
  }
  EXPECT_NE(launch.output.kind, Stdout::Kind::kClosed) << "not on Windows";
  if (launch.output.kind == Stdout::Kind::kFile) {
    child_out = OpenInherited(launch.output.path, true);
  } else if (launch.output.kind == Stdout::Kind::kAppend) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Append access without general write access puts each write at the end of the file, which
    // must exist already.
    child_out = CreateFileA(launch.output.path.c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  } else {
    MakePipe(&s->out_read, &child_out, false);
    // A reader that takes nothing has gone before the program writes.
    EXPECT_TRUE(launch.output.read_limit == 0 || launch.output.read_limit == Stdout::kAll)
        << "a reader that stops part way: not on Windows";
    if (launch.output.read_limit == 0) {
      // With the only read end closed, the child's writes to standard output fail.
      CloseHandle(s->out_read);
      s->out_read = nullptr;
    }
  }
  MakePipe(&s->err_read, &child_err, false);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_in;
  startup.hStdOutput = child_out;
  startup.hStdError = child_err;
  std::string command = CommandLine(launch);
  BOOL started =
      CreateProcessA(launch.program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     launch.cwd.empty() ? nullptr : launch.cwd.c_str(), &startup, &s->process);
  // Our copies of the child's ends must go: while we held a write end, DrainPipe would wait for
  // more even after the child had ended.
  CloseHandle(child_in);
  CloseHandle(child_out);
  CloseHandle(child_err);
  EXPECT_TRUE(started) << launch.program << ": error " << GetLastError();

  // All pipes are served at once. Otherwise a child stuck on a full error pipe would stop reading
  // its input, and both sides would wait forever.
  if (s->input_write != nullptr) {
    s->input_thread =
        CreateThread(nullptr, 0, FeedPipe, new Feed{s->input_write, &s->input}, 0, nullptr);
  }
  if (s->out_read != nullptr) {
    s->out_thread =
        CreateThread(nullptr, 0, DrainPipe, new Drain{s->out_read, &s->out}, 0, nullptr);
  }
  s->err_thread = CreateThread(nullptr, 0, DrainPipe, new Drain{s->err_read, &s->err}, 0, nullptr);
}

int Running::pid() const { return static_cast<int>(state_->process.dwProcessId); }

bool Running::WaitUntilBlocked() {
  ADD_FAILURE() << "waiting until a program blocks: not on Windows";
  return false;
}

// Each pipe has its thread from the start: the output comes only with
// Finish(), and the input is all given at the launch.
std::string Running::ReadUntil(std::string_view) {
  ADD_FAILURE() << "reading before the end: not on Windows";
  return "";
}

void Running::Write(std::string_view) { ADD_FAILURE() << "input after the launch: not on Windows"; }

int Running::PendingOutput() const {
  ADD_FAILURE() << "output that waits unread: not on Windows";
  return -1;
}

// Returns a default outcome when no process was started or an earlier call has already collected
// it.
Outcome Running::Finish() {
  State* s = state_.get();
  PROCESS_INFORMATION& process = s->process;
  Outcome outcome;
  if (process.hProcess == nullptr) return outcome;
  // The limit counts from this call, not from the launch.
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(s->timeout_ms)) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    outcome.exit_code = static_cast<int>(code);
  } else {
    ADD_FAILURE() << "still running after " << s->timeout_ms << " ms; stopped";
    TerminateProcess(process.hProcess, 255);
    // Termination is only requested above, so this waits until the process has really ended. The
    // 255 is not copied to the outcome.
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  // The threads must end before out and err are copied below, as bytes may still be in the pipes
  // after the process ends.
  for (HANDLE thread : {s->input_thread, s->out_thread, s->err_thread}) {
    if (thread == nullptr) continue;
    // A feeder blocked on a pipe that nobody reads any more gives up.
    if (WaitForSingleObject(thread, 5000) != WAIT_OBJECT_0) TerminateThread(thread, 0);
    CloseHandle(thread);
  }
  s->input_thread = s->out_thread = s->err_thread = nullptr;
  if (s->out_read != nullptr) CloseHandle(s->out_read);
  CloseHandle(s->err_read);
  s->out_read = s->err_read = nullptr;
  outcome.out = s->out;
  outcome.err = s->err;
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  // The null handle marks the process as collected, so the destructor does not finish it again;
  // pid() gives 0 from here on.
  process = PROCESS_INFORMATION{};
  return outcome;
}

Running::~Running() {
  // A program that was never finished is still waited for, up to its limit, and its outcome
  // dropped.
  if (state_->process.hProcess != nullptr) Finish();
}

Outcome Run(const Launch& launch) { return Running(launch).Finish(); }

}  // namespace e2e
