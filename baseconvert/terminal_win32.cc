#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "baseconvert/terminal.h"

namespace baseconvert {
namespace {

// The PC's code page: bytes 128 to 255 show as its symbols on the screen,
// and typed characters arrive in it.
constexpr UINT kPcCodePage = 437;

// Set by the console control handler, which runs on a thread of its own.
volatile LONG break_pressed = 0;
HANDLE break_event = nullptr;

// What Start changed, for Restore and for every other way out.
HANDLE console_input = INVALID_HANDLE_VALUE;
HANDLE console_screen = INVALID_HANDLE_VALUE;
DWORD saved_input_mode = 0;
DWORD saved_screen_mode = 0;
UINT saved_input_code_page = 0;
UINT saved_output_code_page = 0;
volatile LONG console_taken = 0;

void GiveBackConsole() {
  if (InterlockedExchange(&console_taken, 0) == 0) return;
  if (console_input != INVALID_HANDLE_VALUE) SetConsoleMode(console_input, saved_input_mode);
  SetConsoleMode(console_screen, saved_screen_mode);
  if (saved_input_code_page != 0) SetConsoleCP(saved_input_code_page);
  if (saved_output_code_page != 0) SetConsoleOutputCP(saved_output_code_page);
}

// Ctrl-C and Ctrl-Break are the break key: seen at once however many keys
// wait before them. Closing the console window, logging off and shutting
// down end the process; the console is given back first.
BOOL WINAPI OnControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    InterlockedExchange(&break_pressed, 1);
    SetEvent(break_event);
    return TRUE;
  }
  GiveBackConsole();
  return FALSE;
}

// A crash ends the process as it would anyway, after the console is back.
LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  GiveBackConsole();
  return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int) { GiveBackConsole(); }

// False when the bytes could not all be written.
// Twin of WriteFile in console/platform_win32.cc: keep both in step.
bool WriteAll(HANDLE handle, const char* data, size_t size) {
  size_t left = size;
  while (left > 0) {
    DWORD written = 0;
    if (!::WriteFile(handle, data, static_cast<DWORD>(left), &written, nullptr) || written == 0) {
      return false;
    }
    data += written;
    left -= written;
  }
  return true;
}

bool IsModifier(WORD key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL ||
         key == VK_NUMLOCK || key == VK_SCROLL || key == VK_LWIN || key == VK_RWIN;
}

// How long a wait for a pipe sleeps between two looks.
constexpr DWORD kPipePollMs = 2;

class WindowsConsole : public ConsoleDevice {
 public:
  int ReadByte(int timeout_ms) override;
  void Start() override;
  // Console keys come as key events, a pipe or file as bytes; neither sends
  // escape sequences.
  bool KeysFromTerminal() const override { return false; }
  bool TakeBreak() override { return InterlockedExchange(&break_pressed, 0) != 0; }
  void DiscardInput() override;
  bool PutOnScreen(std::string_view text) override;
  void WriteStandardOutput(char c) override { WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), &c, 1); }
  bool WriteHostText(std::string_view text) override;
  uint64_t Now() override { return GetTickCount64(); }
  void Sleep(unsigned milliseconds) override { ::Sleep(milliseconds); }
  void Restore() override { GiveBackConsole(); }
  [[noreturn]] void Exit(int code) override { std::exit(code); }

 private:
  int ReadKeyEvent(int timeout_ms);
  int FetchBytes(int timeout_ms);
  bool WaitForPipe(int timeout_ms);

  // Keys from the console's key events; the screen on the console.
  bool on_console_ = false;
  bool screen_on_console_ = false;
  HANDLE input_ = INVALID_HANDLE_VALUE;
  bool input_is_pipe_ = false;
  bool keys_ended_ = false;
  // A key held down repeats its character.
  int repeated_ = 0;
  int repeats_left_ = 0;
  // Bytes taken from a pipe or file but not read yet: a small fixed amount,
  // the rest waits in the pipe.
  unsigned char bytes_[128];
  int bytes_next_ = 0;
  int bytes_end_ = 0;
};

// Windows text files end their lines in CR LF.
bool WindowsConsole::WriteHostText(std::string_view text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), lines.data(), lines.size());
}

void WindowsConsole::Start() {
  break_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnControl, TRUE);
  input_ = GetStdHandle(STD_INPUT_HANDLE);
  input_is_pipe_ = GetFileType(input_) == FILE_TYPE_PIPE;
  DWORD mode = 0;
  if (GetConsoleMode(input_, &mode)) {
    // The console is the keyboard and the screen, also when standard
    // output goes elsewhere.
    on_console_ = true;
    console_input = input_;
    saved_input_mode = mode;
    saved_input_code_page = GetConsoleCP();
    console_screen =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  } else if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
    // Keys from a pipe or file, the screen on the console.
    console_screen = GetStdHandle(STD_OUTPUT_HANDLE);
  } else {
    return;
  }
  screen_on_console_ = true;
  GetConsoleMode(console_screen, &saved_screen_mode);
  saved_output_code_page = GetConsoleOutputCP();
  SetUnhandledExceptionFilter(OnCrash);
  std::signal(SIGABRT, OnAbort);
  // Marked first: from here on every way out puts the saved state back.
  InterlockedExchange(&console_taken, 1);
  SetConsoleOutputCP(kPcCodePage);
  // BEL, BS, CR and LF act on the screen.
  SetConsoleMode(console_screen, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
  if (!on_console_) return;
  SetConsoleCP(kPcCodePage);
  // Keys one at a time, unechoed; Ctrl-C reaches the control handler.
  SetConsoleMode(console_input, ENABLE_PROCESSED_INPUT);
}

// A key's character, kNoCharacter for a key without one, or kTimedOut,
// kInterrupted or kEndOfKeys.
int WindowsConsole::ReadKeyEvent(int timeout_ms) {
  if (repeats_left_ > 0) {
    --repeats_left_;
    return repeated_;
  }
  uint64_t deadline = GetTickCount64() + static_cast<uint64_t>(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    DWORD wait = INFINITE;
    if (timeout_ms >= 0) {
      uint64_t now = GetTickCount64();
      wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    }
    HANDLE handles[] = {break_event, console_input};
    DWORD ready = WaitForMultipleObjects(2, handles, FALSE, wait);
    if (ready == WAIT_OBJECT_0) return kInterrupted;
    if (ready == WAIT_TIMEOUT) return kTimedOut;
    if (ready != WAIT_OBJECT_0 + 1) return kEndOfKeys;
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputA(console_input, &record, 1, &count)) return kEndOfKeys;
    if (count == 0 || record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    if (!key.bKeyDown || IsModifier(key.wVirtualKeyCode)) continue;
    auto character = static_cast<unsigned char>(key.uChar.AsciiChar);
    // Some consoles give the Esc key no character.
    if (character == 0 && key.wVirtualKeyCode == VK_ESCAPE) character = kEsc;
    // Cursor and function keys have no character. Ctrl-J is a control
    // character that line input ignores, not a line end as in a pipe.
    repeated_ =
        character == 0 || character == kLineFeed ? static_cast<int>(kNoCharacter) : character;
    repeats_left_ = key.wRepeatCount > 1 ? key.wRepeatCount - 1 : 0;
    return repeated_;
  }
}

// An anonymous pipe cannot be waited for; it is looked at until bytes
// arrive, the writer goes, the time is up or the break key is pressed.
bool WindowsConsole::WaitForPipe(int timeout_ms) {
  uint64_t deadline = GetTickCount64() + static_cast<uint64_t>(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr) || available > 0) {
      return true;
    }
    if (break_pressed != 0) return false;
    if (timeout_ms >= 0 && GetTickCount64() >= deadline) return false;
    ::Sleep(kPipePollMs);
  }
}

int WindowsConsole::FetchBytes(int timeout_ms) {
  if (input_is_pipe_ && !WaitForPipe(timeout_ms)) {
    return break_pressed != 0 ? kInterrupted : kTimedOut;
  }
  DWORD count = 0;
  if (!::ReadFile(input_, bytes_, sizeof bytes_, &count, nullptr) || count == 0) return kEndOfKeys;
  return static_cast<int>(count);
}

// Twin of Terminal::ReadByte in terminal_posix.cc: keep both in step.
int WindowsConsole::ReadByte(int timeout_ms) {
  if (on_console_) return ReadKeyEvent(timeout_ms);
  while (bytes_next_ == bytes_end_) {
    if (keys_ended_) return kEndOfKeys;
    int fetched = FetchBytes(timeout_ms);
    if (fetched > 0) {
      bytes_next_ = 0;
      bytes_end_ = fetched;
      break;
    }
    if (fetched == kEndOfKeys) keys_ended_ = true;
    return fetched;
  }
  return bytes_[bytes_next_++];
}

void WindowsConsole::DiscardInput() {
  bytes_next_ = bytes_end_ = 0;
  repeats_left_ = 0;
  if (on_console_) FlushConsoleInputBuffer(console_input);
}

bool WindowsConsole::PutOnScreen(std::string_view text) {
  if (!screen_on_console_) {
    return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), text.size());
  }
  DWORD written = 0;
  return WriteConsoleA(console_screen, text.data(), static_cast<DWORD>(text.size()), &written,
                       nullptr) &&
         written == text.size();
}

}  // namespace

ConsoleDevice& TerminalConsole() {
  static WindowsConsole console;
  return console;
}

}  // namespace baseconvert
