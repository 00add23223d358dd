// Start-up, the top-level handler and the exit sequence of a console program.
//
// A program's main() is `return console::RunProgram(Main);`. Every failure,
// raised by a check or signalled by the processor, ends up in the one
// top-level handler here, which writes the failure report to standard output
// (a console program never reports anywhere else) and ends with exit code 1.
// A signal from another process, fault signals included, is no failure: it
// ends the process as that signal does, without a report or the exit
// sequence.
#pragma once

#include <cstdint>

namespace console {

// Starts the layer, runs `main_routine` and ends the process: exit code 0
// when the routine returns, 1 after a failure report.
[[noreturn]] int RunProgram(void (*main_routine)());

// The exit sequence: closes standard input, then standard output (so that
// redirected output still buffered is written), and ends the process.
[[noreturn]] void EndProgram(int32_t exit_code);

}  // namespace console
