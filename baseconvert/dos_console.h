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

namespace baseconvert {

// Run-time error numbers, which are the exit codes too.
inline constexpr unsigned kErrorInvalidNumber = 106;
inline constexpr unsigned kErrorDivisionByZero = 200;
inline constexpr unsigned kErrorBaseOutOfRange = 201;
// Text that the screen could not show (Linux: standard output refused it).
inline constexpr unsigned kErrorScreenWrite = 101;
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

int32_t ReadInteger();
// The rest of the current line, at most `max` (1 to 255) characters.
std::string ReadLineText(int max);
void SkipLine();

void CheckIO();
void WaitMilliseconds(uint16_t milliseconds);

[[noreturn]] void EndProgram(int exit_code);
// `where` is a code address inside the check that failed.
[[noreturn]] void StopWithRuntimeError(unsigned error_number, const void* where);

}  // namespace baseconvert
