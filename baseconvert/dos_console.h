// The DOS console of baseconvert: output statements to the screen through a
// 128-byte buffer, line input from the keyboard with its editing keys,
// integers and text read from input lines, the wait, Ctrl-Break, the I/O check
// after each statement, and the two ways to end the program.
//
// An output statement is a run of WriteText and WriteInteger ended by
// WriteLineEnd or FlushOutput; an input statement is ReadInteger or
// ReadLineText followed by SkipLine, or SkipLine alone. CheckIO follows every
// statement. While an I/O error is pending, reads and writes do nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "baseconvert/console_device.h"
#include "baseconvert/console_input.h"
#include "baseconvert/runtime_error.h"

namespace baseconvert {

// Exit code after Ctrl-Break.
inline constexpr int kExitBreak = 255;

// 0, or the run-time error that the next CheckIO reports.
extern uint16_t PendingIOError;

// The device that StartConsole takes over; the terminal in the program.
void UseConsoleDevice(ConsoleDevice& device);
void StartConsole();

// Width blanks minus the length of the text first, when that is above 0.
void WriteText(std::string_view text, int16_t width);
void WriteInteger(int32_t value, int16_t width);
void WriteLineEnd();
void FlushOutput();

void CheckIO();
// Keys typed during the wait are taken as they arrive and stay for the next
// line input.
void WaitMilliseconds(uint16_t milliseconds);

[[noreturn]] void EndProgram(int exit_code);

// What the program says of itself when asked; HelpText and VersionText add
// what every program says alike (the usage line, the options, where the
// manual is, the version, copyright and licence lines). Each text is whole
// lines, each ending in '\n'.
// Twin of console::AboutTexts in console/program.h: keep both in step.
struct AboutTexts {
  std::string_view name;         // as the program is started, without ".exe"
  std::string_view description;  // --help's lines between the usage line and the options
  std::string_view exit_status;  // --help's lines after the options
};

// The whole answers to --help and to --version.
std::string HelpText(const AboutTexts& about);
std::string VersionText(const AboutTexts& about);

// The answer to --help or --version: the text, each line ending in '\n', to
// standard output with the system's own line ends, without taking over the
// keyboard or the screen; then the end, with exit code 0, or 101 when
// standard output refused the text, as for refused screen text.
[[noreturn]] void AnswerAndEnd(std::string_view text);

}  // namespace baseconvert
