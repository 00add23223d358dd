/*
 * Starts a child program with its standard streams tied to pipes or files, then collects its
 * output and exit code. The constructor sets up the streams, creates the process and starts a
 * thread for each piped stream, so neither side stalls on a full pipe. Finish waits for the
 * process, then for the threads, and only then copies the strings, which the threads fill without
 * a lock.
 */
#include "tests/win32/process_win32.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace e2e {

// The threads reach these strings through pointers, so they must stay in place while a thread
// runs. A null handle means that this side has no pipe for the stream.
struct Running::Pipes {
  std::string input;
  HANDLE input_write = nullptr;
  HANDLE out_read = nullptr;
  HANDLE err_read = nullptr;
  std::string out;
  std::string err;
};

namespace {

struct Drain {
  HANDLE pipe;
  std::string* text;
};

// Reads until ReadFile fails, which happens once the last write handle of the pipe is closed.
// Frees the Drain it is given.
DWORD WINAPI DrainPipe(void* argument) {
  Drain* drain = static_cast<Drain*>(argument);
  char buffer[4096];
  DWORD got = 0;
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
    if (!WriteFile(feed->pipe, data, static_cast<DWORD>(left), &written, nullptr)) break;
    data += written;
    left -= written;
  }
  // This close is the child's end of input; without it, a child reading to the end would wait
  // forever. Empty text skips the loop and comes straight here.
  CloseHandle(feed->pipe);
  delete feed;
  return 0;
}

// A pipe whose one end the child inherits; the other end stays ours only.
void MakePipe(HANDLE* read_end, HANDLE* write_end, bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  ASSERT_TRUE(CreatePipe(read_end, write_end, &inherit, 0));
  // Both ends are created inheritable. If the child also held the write end of its own input, it
  // would never see that input end.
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
  // Quotes keep an argument with spaces whole: a.exe with the argument y z gives "a.exe" "y z".
  for (const std::string& arg : launch.args) line += " \"" + arg + "\"";
  return line;
}

}  // namespace

std::string ProgramPath(std::string_view name) {
  char self[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
  std::string path(self, length);
  // Swaps the running test's file name for the given one: C:\t\run.exe and tool give
  // C:\t\tool.exe.
  return path.substr(0, path.find_last_of("\\/") + 1) + std::string(name) + ".exe";
}

std::string DataFile(const std::string& name) {
  std::string path = ProgramPath("x");
  // Dropping the five characters of "x.exe" leaves the directory with its separator.
  std::ifstream file(path.substr(0, path.size() - 5) + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

Running::Running(const Launch& launch) : timeout_ms_(launch.timeout_ms), pipes_(new Pipes) {
  HANDLE child_in = nullptr;
  HANDLE child_out = nullptr;
  HANDLE child_err = nullptr;
  EXPECT_NE(launch.input.kind, Stdin::Kind::kClosed) << "not on Windows";
  if (launch.input.kind == Stdin::Kind::kFile) {
    child_in = OpenInherited(launch.input.path, false);
  } else {
    pipes_->input = launch.input.text;
    MakePipe(&child_in, &pipes_->input_write, true);
  }
  EXPECT_NE(launch.output.kind, Stdout::Kind::kClosed) << "not on Windows";
  if (launch.output.kind == Stdout::Kind::kFile) {
    child_out = OpenInherited(launch.output.path, true);
  } else {
    MakePipe(&pipes_->out_read, &child_out, false);
    // A reader that takes nothing has gone before the program writes.
    EXPECT_TRUE(launch.output.read_limit == 0 || launch.output.read_limit == Stdout::kAll)
        << "a reader that stops part way: not on Windows";
    if (launch.output.read_limit == 0) {
      CloseHandle(pipes_->out_read);
      pipes_->out_read = nullptr;
    }
  }
  MakePipe(&pipes_->err_read, &child_err, false);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // Without this flag the three handles below are ignored.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_in;
  startup.hStdOutput = child_out;
  startup.hStdError = child_err;
  std::string command = CommandLine(launch);
  BOOL started =
      CreateProcessA(launch.program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     launch.cwd.empty() ? nullptr : launch.cwd.c_str(), &startup, &process_);
  // Our copies of the child's ends must go, or the drain threads would never see the output end.
  CloseHandle(child_in);
  CloseHandle(child_out);
  CloseHandle(child_err);
  EXPECT_TRUE(started) << launch.program << ": error " << GetLastError();

  if (pipes_->input_write != nullptr) {
    input_thread_ = CreateThread(nullptr, 0, FeedPipe,
                                 new Feed{pipes_->input_write, &pipes_->input}, 0, nullptr);
  }
  if (pipes_->out_read != nullptr) {
    out_thread_ =
        CreateThread(nullptr, 0, DrainPipe, new Drain{pipes_->out_read, &pipes_->out}, 0, nullptr);
  }
  err_thread_ =
      CreateThread(nullptr, 0, DrainPipe, new Drain{pipes_->err_read, &pipes_->err}, 0, nullptr);
}

// Ends by clearing process_, so a second call, like one after a failed start, returns a default
// Outcome.
Outcome Running::Finish() {
  Outcome outcome;
  if (process_.hProcess == nullptr) return outcome;
  if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout_ms_)) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    // Codes above the int range turn negative: 0xC0000005 becomes -1073741819.
    outcome.exit_code = static_cast<int>(code);
  } else {
    ADD_FAILURE() << "still running after " << timeout_ms_ << " ms; stopped";
    TerminateProcess(process_.hProcess, 255);
    // TerminateProcess only requests the end, so wait until the process is really gone.
    WaitForSingleObject(process_.hProcess, INFINITE);
  }
  // The pipes may still hold output after the exit, so the readers finish before their handles are
  // closed and the text is copied.
  for (HANDLE thread : {input_thread_, out_thread_, err_thread_}) {
    if (thread == nullptr) continue;
    // A feeder blocked on a pipe that nobody reads any more gives up.
    if (WaitForSingleObject(thread, 5000) != WAIT_OBJECT_0) TerminateThread(thread, 0);
    CloseHandle(thread);
  }
  input_thread_ = out_thread_ = err_thread_ = nullptr;
  if (pipes_->out_read != nullptr) CloseHandle(pipes_->out_read);
  CloseHandle(pipes_->err_read);
  pipes_->out_read = pipes_->err_read = nullptr;
  outcome.out = pipes_->out;
  outcome.err = pipes_->err;
  CloseHandle(process_.hProcess);
  CloseHandle(process_.hThread);
  process_ = PROCESS_INFORMATION{};
  return outcome;
}

Running::~Running() {
  // Dropping a Running without calling Finish still waits for the program, up to the time limit.
  if (process_.hProcess != nullptr) Finish();
  delete pipes_;
}

Outcome Run(const Launch& launch) {
  Running running(launch);
  return running.Finish();
}

}  // namespace e2e
