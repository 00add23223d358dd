// Run-time errors: the numbers with which a failed check stops the program,
// and the stop itself. The arithmetic needs no more of the console than this.
#pragma once

namespace baseconvert {

// Run-time error numbers, which are the exit codes too.
inline constexpr unsigned kErrorInvalidNumber = 106;
inline constexpr unsigned kErrorDivisionByZero = 200;
inline constexpr unsigned kErrorBaseOutOfRange = 201;
// Text that the screen could not show (Linux: standard output refused it).
inline constexpr unsigned kErrorScreenWrite = 101;

// Shows the text still buffered, gives the console back, writes the
// "Runtime error" report to standard output and ends the process with the
// error number as exit code. `where` is a code address inside the check that
// failed.
[[noreturn]] void StopWithRuntimeError(unsigned error_number, const void* where);

}  // namespace baseconvert
