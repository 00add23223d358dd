#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "baseconvert/byte_buffer.h"
#include "baseconvert/terminal.h"
#include "baseconvert/terminal_text.h"

namespace baseconvert {
namespace {

// The PC's code page: typed characters arrive in it. The screen shows its
// characters too, written as UTF-16 (terminal_text.h).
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
volatile LONG console_taken = 0;

void GiveBackConsole() {
  if (InterlockedExchange(&console_taken, 0) == 0) return;
  if (console_input != INVALID_HANDLE_VALUE) SetConsoleMode(console_input, saved_input_mode);
  SetConsoleMode(console_screen, saved_screen_mode);
  if (saved_input_code_page != 0) SetConsoleCP(saved_input_code_page);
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
// Twin of WriteFile in console/platform_win32.cc, which also keeps the error
// number: keep both in step.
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
  static DWORD WINAPI ReadAhead(void* console);

  // Keys from the console's key events; the screen on the console.
  bool on_console_ = false;
  bool screen_on_console_ = false;
  HANDLE input_ = INVALID_HANDLE_VALUE;
  // A key held down repeats its character.
  int repeated_ = 0;
  int repeats_left_ = 0;
  // Bytes taken from a pipe or file but not read yet. A block is taken only
  // when the buffer is empty, so it holds at most one; the rest waits in the
  // pipe.
  ByteBuffer pending_;
  unsigned char block_[128];
  // A pipe or device cannot be waited for with a time limit (a pipe that
  // Wine has from the host cannot even be peeked), so a thread of its own
  // reads it: block_ belongs to that thread from `want_bytes_` until
  // `have_bytes_`, and then to the reads again, with `fetched_` bytes in it
  // (0 at the end of the input).
  HANDLE reader_ = nullptr;
  HANDLE want_bytes_ = nullptr;
  HANDLE have_bytes_ = nullptr;
  bool reading_ = false;
  DWORD fetched_ = 0;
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
  DWORD mode = 0;
  on_console_ = GetConsoleMode(input_, &mode) != 0;
  // A disk file always has its next bytes at hand.
  if (!on_console_ && GetFileType(input_) != FILE_TYPE_DISK) {
    want_bytes_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    have_bytes_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    reader_ = CreateThread(nullptr, 0, ReadAhead, this, 0, nullptr);
  }
  if (on_console_) {
    // The console is the keyboard and the screen, also when standard
    // output goes elsewhere.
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
  SetUnhandledExceptionFilter(OnCrash);
  std::signal(SIGABRT, OnAbort);
  // Marked first: from here on every way out puts the saved state back.
  InterlockedExchange(&console_taken, 1);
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

// Reads one block whenever the reads want one, until the input ends. The
// process ends with the thread still waiting in ReadFile or for the reads.
DWORD WINAPI WindowsConsole::ReadAhead(void* console) {
  auto* self = static_cast<WindowsConsole*>(console);
  for (;;) {
    WaitForSingleObject(self->want_bytes_, INFINITE);
    DWORD count = 0;
    if (!::ReadFile(self->input_, self->block_, sizeof self->block_, &count, nullptr)) count = 0;
    self->fetched_ = count;
    SetEvent(self->have_bytes_);
    if (count == 0) return 0;
  }
}

// Waits for the next block of input, at most `timeout_ms` when that is 0 or
// more, and appends it: the number of bytes taken, or kTimedOut,
// kInterrupted or kEndOfKeys.
int WindowsConsole::FetchBytes(int timeout_ms) {
  DWORD count = 0;
  if (reader_ == nullptr) {
    if (!::ReadFile(input_, block_, sizeof block_, &count, nullptr)) count = 0;
  } else {
    if (!reading_) {
      reading_ = true;
      SetEvent(want_bytes_);
    }
    HANDLE handles[] = {break_event, have_bytes_};
    DWORD ready = WaitForMultipleObjects(
        2, handles, FALSE, timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms));
    if (ready == WAIT_OBJECT_0) return kInterrupted;
    if (ready == WAIT_TIMEOUT) return kTimedOut;
    reading_ = false;
    count = ready == WAIT_OBJECT_0 + 1 ? fetched_ : 0;
  }
  if (count == 0) return kEndOfKeys;
  pending_.Append({block_, count});
  return static_cast<int>(count);
}

int WindowsConsole::ReadByte(int timeout_ms) {
  if (on_console_) return ReadKeyEvent(timeout_ms);
  return pending_.Read(timeout_ms >= 0, [&] { return FetchBytes(timeout_ms); });
}

void WindowsConsole::DiscardInput() {
  pending_.Clear();
  repeats_left_ = 0;
  if (on_console_) FlushConsoleInputBuffer(console_input);
  // A block that has arrived is dropped too; the end of the input stays.
  if (reading_ && WaitForSingleObject(have_bytes_, 0) == WAIT_OBJECT_0) {
    reading_ = false;
    if (fetched_ == 0) pending_.MarkEnded();
  }
}

bool WindowsConsole::PutOnScreen(std::string_view text) {
  if (!screen_on_console_) {
    return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), text.size());
  }
  std::u16string shown = ConsoleText(text);
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  DWORD written = 0;
  return WriteConsoleW(console_screen, reinterpret_cast<const wchar_t*>(shown.data()),
                       static_cast<DWORD>(shown.size()), &written, nullptr) &&
         written == shown.size();
}

}  // namespace

ConsoleDevice& TerminalConsole() {
  static WindowsConsole console;
  return console;
}

}  // namespace baseconvert
