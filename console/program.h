// Start-up, the top-level handler and the exit sequence of a console program.
//
// A program's main() is `return console::RunProgram(Main, argc, argv, texts);`. Every failure,
// raised by a check or signalled by the processor, ends up in the one
// top-level handler here, which writes the failure report to standard output
// (a console program never reports anywhere else) and ends with exit code 1.
// A signal from another process, fault signals included, is no failure: it
// ends the process as that signal does, without a report or the exit
// sequence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// Starts the layer, runs `main_routine` and ends the process: exit code 0
// when the routine returns, 1 after a failure report.
[[noreturn]] int RunProgram(void (*main_routine)());

// What a program says of itself when asked; the layer adds what every
// program says alike (the usage line, the options, where the manual is,
// the version, copyright and licence lines). Each text is whole lines,
// each ending in '\n'.
struct AboutTexts {
  std::string_view name;         // as the program is started, without ".exe"
  std::string_view description;  // --help's lines between the usage line and the options
  std::string_view exit_status;  // --help's lines after the options
};

// The whole answers to --help and to --version.
std::string HelpText(const AboutTexts& about);
std::string VersionText(const AboutTexts& about);

// The text that answers the command line: the help or the version when the
// one argument is exactly --help or --version; empty for any other command
// line, which the program ignores.
std::string AnswerFor(int argc, const char* const* argv, const AboutTexts& about);

// RunProgram, except that a command line with an answer writes that answer
// to standard output, with the system's own line ends, in place of the main
// routine: one write statement under the layer's rules, so a failed write
// ends with exit code 1 as any other does.
[[noreturn]] int RunProgram(void (*main_routine)(), int argc, const char* const* argv,
                            const AboutTexts& about);

// The exit sequence: closes standard input, then standard output (so that
// redirected output still buffered is written), and ends the process.
[[noreturn]] void EndProgram(int32_t exit_code);

}  // namespace console
