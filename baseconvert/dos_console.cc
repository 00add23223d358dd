#include "baseconvert/dos_console.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "baseconvert/code_location.h"
#include "baseconvert/console_internal.h"
#include "baseconvert/keyboard.h"
#include "baseconvert/runtime_error_report.h"

namespace baseconvert {

uint16_t PendingIOError = 0;

namespace {

constexpr int kOutputBufferSize = 128;

ConsoleDevice* device = nullptr;
char output_buffer[kOutputBufferSize];
int output_fill = 0;
bool break_checking = false;

void TransferOutput() {
  if (output_fill > 0) PutOnScreenOrNoteError({output_buffer, static_cast<size_t>(output_fill)});
  output_fill = 0;
  CheckBreak();
}

void PutOutput(char c) {
  output_buffer[output_fill++] = c;
  if (output_fill == kOutputBufferSize) TransferOutput();
}

}  // namespace

// Twin of FormatInteger in console/number_format.cc: keep both in step.
int FormatInteger(int32_t value, char* out) {
  // Work on the unsigned magnitude so that -2147483648 needs no special case.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char reversed[10];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int length = 0;
  if (value < 0) out[length++] = '-';
  while (count > 0) out[length++] = reversed[--count];
  return length;
}

namespace {

void PutBlanks(int16_t width, size_t length) {
  for (int count = width - static_cast<int>(length); count > 0; --count) PutOutput(' ');
}

[[noreturn]] void ExitSequence(int exit_code, bool report, CodeLocation location) {
  // Nothing may end the program a second time from here on.
  break_checking = false;
  if (output_fill > 0) Device().PutOnScreen({output_buffer, static_cast<size_t>(output_fill)});
  output_fill = 0;
  Device().Restore();
  if (report) {
    std::string text =
        RuntimeErrorReport(static_cast<unsigned>(exit_code), location.segment, location.offset);
    for (char c : text) Device().WriteStandardOutput(c);
  }
  Device().Exit(exit_code & 0xFF);
  std::abort();  // Exit does not return; this tells the compiler so.
}

}  // namespace

ConsoleDevice& Device() {
  if (device == nullptr) std::abort();
  return *device;
}

void PutOnScreenOrNoteError(std::string_view text) {
  if (!Device().PutOnScreen(text) && PendingIOError == 0) PendingIOError = kErrorScreenWrite;
}

void CheckBreak() {
  if (!break_checking || !Device().TakeBreak()) return;
  DiscardKeys();
  Device().PutOnScreen("^C\r\n");
  EndProgram(kExitBreak);
}

void UseConsoleDevice(ConsoleDevice& console_device) { device = &console_device; }

void StartConsole() {
  // Every run starts from zero, as the DOS start-up clears the variables.
  PendingIOError = 0;
  output_fill = 0;
  ResetInput();
  Device().Start();
  StartKeyboard();
  break_checking = true;
}

void WriteText(std::string_view text, int16_t width) {
  if (PendingIOError != 0) return;
  PutBlanks(width, text.size());
  for (char c : text) PutOutput(c);
}

void WriteInteger(int32_t value, int16_t width) {
  if (PendingIOError != 0) return;
  char digits[11];
  int length = FormatInteger(value, digits);
  PutBlanks(width, static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) PutOutput(digits[i]);
}

void WriteLineEnd() {
  if (PendingIOError != 0) return;
  PutOutput('\r');
  PutOutput('\n');
  FlushOutput();
}

void FlushOutput() {
  if (PendingIOError != 0) return;
  TransferOutput();
}

[[gnu::noinline]] void CheckIO() {
  if (PendingIOError == 0) return;
  StopWithRuntimeError(PendingIOError, __builtin_return_address(0));
}

void WaitMilliseconds(uint16_t milliseconds) {
  if (milliseconds != 0) WaitTakingKeys(milliseconds);
}

void EndProgram(int exit_code) { ExitSequence(exit_code, false, {}); }

namespace {

// What every program's --help says alike. PACKAGE_NAME, PACKAGE_VERSION and
// PACKAGE_COPYRIGHT come from the build, which takes them from project() and
// the licence.
// Twin of the texts in console/program.cc: keep both in step.
constexpr std::string_view kOptions =
    "Options, only as the one argument (other arguments are ignored):\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n";
// Where the manual is: installed on Linux, beside the programs in the
// Windows package.
#ifdef _WIN32
constexpr std::string_view kManualBefore = "More: manual\\";
constexpr std::string_view kManualAfter = ".txt\n";
#else
constexpr std::string_view kManualBefore = "More: man ";
constexpr std::string_view kManualAfter = "\n";
#endif
constexpr std::string_view kVersionAfter =
    " (" PACKAGE_NAME ") " PACKAGE_VERSION
    "\n"
    "Copyright (C) " PACKAGE_COPYRIGHT
    "\n"
    "License MIT <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace

// Twin of console::HelpText in console/program.cc: keep both in step.
std::string HelpText(const AboutTexts& about) {
  std::string text = "Usage: ";
  text.append(about.name).append(" [--help | --version]\n");
  text.append(about.description).append("\n").append(kOptions).append("\n");
  text.append(about.exit_status).append("\n");
  text.append(kManualBefore).append(about.name).append(kManualAfter);
  return text;
}

std::string VersionText(const AboutTexts& about) {
  return std::string(about.name).append(kVersionAfter);
}

void AnswerAndEnd(std::string_view text) {
  // No report: it would go where the text was refused.
  Device().Exit(Device().WriteHostText(text) ? 0 : static_cast<int>(kErrorScreenWrite));
  std::abort();  // Exit does not return; this tells the compiler so.
}

void StopWithRuntimeError(unsigned error_number, const void* where) {
  ExitSequence(static_cast<int>(error_number), true, LocationOf(where));
}

}  // namespace baseconvert
