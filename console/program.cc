#include "console/program.h"

#include <cstdlib>
#include <exception>

#include "console/failure_report.h"
#include "console/failures.h"
#include "console/fault_signals.h"
#include "console/floating_point.h"
#include "console/module_table.h"
#include "console/process_exit.h"
#include "console/text_channel.h"

namespace console {
namespace {

constexpr int32_t kExitSuccess = 0;
constexpr int32_t kExitAfterFailure = 1;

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

}  // namespace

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
