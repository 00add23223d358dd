#include "console/program.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "console/checks.h"
#include "console/failure_report.h"
#include "console/failures.h"
#include "console/fault_signals.h"
#include "console/floating_point.h"
#include "console/module_table.h"
#include "console/platform.h"
#include "console/process_exit.h"
#include "console/text_channel.h"

namespace console {
namespace {

using platform::kExitAfterFailure;
constexpr int32_t kExitSuccess = 0;

// Returns whether the output still buffered for standard output was lost.
bool CloseStandardChannels() {
  CloseChannel(StandardInput());
  bool had_output = StandardOutput().mode == ChannelMode::kOutput;
  PendingIOError = 0;
  CloseChannel(StandardOutput());
  return had_output && PendingIOError != 0;
}

[[noreturn]] void EndProcess(int32_t exit_code, bool from_fault) {
  platform::RemoveFaultHandler();
  // Nothing can report a failed last block any more, but a normal end must
  // not claim success for output that never arrived.
  if (CloseStandardChannels() && exit_code == kExitSuccess) exit_code = kExitAfterFailure;
  platform::ExitProcess(exit_code, from_fault);
}

// The top-level handler for processor and system faults. Nothing can be
// thrown out of a signal handler, so the failure is reported right here.
[[noreturn]] void HandleFault(const platform::SystemException& exception) {
  platform::ResetFloatingPoint();
  HandSystemException(exception, WriteFailureReport);
  EndProcess(kExitAfterFailure, true);
}

[[noreturn]] void HandleFailure(const Exception& failure) {
  // One failure is reported: a fault while this one is, ends the process at
  // once, as a fault while a fault is reported does.
  platform::RemoveFaultHandler();
  platform::ResetFloatingPoint();
  WriteFailureReport(failure);
  EndProcess(kExitAfterFailure, false);
}

// The top-level handler for failures that are raised is the try block of
// RunProgram; the conversion of processor faults comes last, once everything
// it reports through is in place.
void StartUp() {
  platform::ReserveStandardDescriptors();
  platform::ResetFloatingPoint();
  BindStandardChannels();
  MakeStartupFailures();
  platform::NoteModules();
  platform::InstallFaultHandler(HandleFault);
  platform::LetFailedWritesReturn();
  // An exception that cannot be thrown (or one thrown while unwinding) ends
  // in std::terminate; its usual handler would write to standard error.
  std::set_terminate([] { std::abort(); });
}

// What every program's --help says alike. PACKAGE_NAME, PACKAGE_VERSION and
// PACKAGE_COPYRIGHT come from the build, which takes them from project() and
// the licence.
// Twin of the texts in baseconvert/dos_console.cc: keep both in step.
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

// Whether the one argument is exactly `option`.
bool Asks(int argc, const char* const* argv, std::string_view option) {
  return argc == 2 && argv[1] == option;
}

// The command line and the texts that WriteAnswer answers; set before it runs.
struct {
  int argc;
  const char* const* argv;
  const AboutTexts* about;
} asked;

// Composed here, inside the top-level handler, so that memory running out
// gets the failure report.
void WriteAnswer() {
  TextChannel& output = StandardOutput();
  std::string answer = AnswerFor(asked.argc, asked.argv, *asked.about);
  std::string_view rest = answer;
  for (size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    WriteText(output, rest.substr(0, end));
    WriteText(output, platform::kHostLineEnd);
    rest.remove_prefix(end + 1);
  }
  WriteText(output, rest);
  FlushIfConsole(output);
  CheckIO();
}

}  // namespace

// Twin of baseconvert::HelpText in baseconvert/dos_console.cc: keep both in step.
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

std::string AnswerFor(int argc, const char* const* argv, const AboutTexts& about) {
  if (Asks(argc, argv, "--help")) return HelpText(about);
  if (Asks(argc, argv, "--version")) return VersionText(about);
  return {};
}

int RunProgram(void (*main_routine)(), int argc, const char* const* argv, const AboutTexts& about) {
  asked = {argc, argv, &about};
  bool answers = Asks(argc, argv, "--help") || Asks(argc, argv, "--version");
  RunProgram(answers ? WriteAnswer : main_routine);
}

int RunProgram(void (*main_routine)()) {
  StartUp();
  try {
    main_routine();
  } catch (const Exception& failure) {
    HandleFailure(failure);
  } catch (...) {
    // Only the standard library throws anything else: a string that cannot
    // grow (bad_alloc, length_error) is memory exhausted.
    HandleFailure(OutOfMemoryObject());
  }
  EndProcess(kExitSuccess, false);
}

void EndProgram(int32_t code) { EndProcess(code, false); }

}  // namespace console
