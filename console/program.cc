#include "console/program.h"

#include <cstdlib>
#include <exception>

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

// The answer that WriteAnswer writes; set before it runs.
std::string_view answer;

void WriteAnswer() {
  TextChannel& output = StandardOutput();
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

std::string_view AnswerFor(int argc, const char* const* argv, const AboutTexts& about) {
  if (argc != 2) return {};
  std::string_view argument = argv[1];
  if (argument == "--help") return about.help;
  if (argument == "--version") return about.version;
  return {};
}

int RunProgram(void (*main_routine)(), int argc, const char* const* argv, const AboutTexts& about) {
  answer = AnswerFor(argc, argv, about);
  RunProgram(answer.empty() ? main_routine : WriteAnswer);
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
