#include "console/fault_signals_posix.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstddef>

#include "console/fault_context.h"
#include "console/fault_signals.h"
#include "console/process_exit.h"

namespace platform {
namespace {

// Read by the signal handler: each change must be in memory when made.
FaultHandler volatile fault_handler = nullptr;
volatile sig_atomic_t in_fault = 0;

// The handler needs a stack of its own to report a stack overflow.
constexpr size_t kFaultStackSize = 64 * 1024;
alignas(16) char fault_stack[kFaultStackSize];

constexpr int kFaultSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGABRT, SIGSYS};

// A fault this far below the stack pointer, or up to a page above it, is
// the stack running into its guard; the lowest addresses never hold a stack.
constexpr uintptr_t kStackReach = 1024 * 1024;
constexpr uintptr_t kLowestStackAddress = 65536;

uint32_t FloatExceptionCode(int si_code) {
  switch (si_code) {
    case FPE_INTDIV: return kIntegerDivideByZero;
    case FPE_INTOVF: return kIntegerOverflow;
    case FPE_FLTDIV: return kFloatDivideByZero;
    case FPE_FLTOVF: return kFloatOverflow;
    case FPE_FLTUND: return kFloatUnderflow;
    case FPE_FLTRES: return kFloatInexactResult;
    case FPE_FLTSUB: return kArrayBoundsExceeded;
    // Only PA-RISC's kernel reports a conditional trap: its integer
    // division traps so on a zero divisor.
    case FPE_CONDTRAP: return kIntegerDivideByZero;
    default: return kFloatInvalidOperation;
  }
}

bool IsStackOverflow(uintptr_t data_address, uintptr_t stack_pointer) {
  return data_address + kStackReach >= stack_pointer &&
         data_address <= stack_pointer + PageSize() && data_address > kLowestStackAddress;
}

// A signal that the process sent itself (raise, kill: si_code 0 or below)
// comes from no access to memory: it names no address, and the field that
// holds one for a fault holds the sender's process id instead.
bool RaisedByInstruction(const siginfo_t* info) { return info->si_code > 0; }

SystemException Describe(int signal_number, const siginfo_t* info, const ucontext_t* context) {
  SystemException exception{};
  FaultContext fault = ReadFaultContext(*info, *context);
  if (!RaisedByInstruction(info)) {
    fault.data_address = 0;
    fault.write = false;
  }
  exception.address = fault.instruction;
  if (fault.integer_divide_by_zero) {
    exception.code = kIntegerDivideByZero;
    return exception;
  }
  uintptr_t data = fault.data_address;
  switch (signal_number) {
    case SIGFPE:
      exception.code = FloatExceptionCode(info->si_code);
      break;
    case SIGSEGV:
    case SIGBUS: {
      if (signal_number == SIGSEGV && IsStackOverflow(data, fault.stack_pointer)) {
        exception.code = kStackOverflow;
        break;
      }
      exception.code = kAccessViolation;
      exception.access_kind = fault.write ? 1 : 0;
      exception.data_address = data;
      break;
    }
    case SIGILL:
      exception.code = info->si_code == ILL_PRVOPC ? kPrivilegedInstruction : kIllegalInstruction;
      break;
    case SIGTRAP:
      exception.code = kBreakpoint;
      break;
    case SIGSYS:
      exception.code = kBadSystemCall;
      break;
    default:
      exception.code = kAbort;
      break;
  }
  return exception;
}

}  // namespace

namespace detail {

// Twin of Handle in baseconvert/terminal_posix.cc: keep both in step.
void Handle(int number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

}  // namespace detail

namespace {

using detail::Handle;

// A signal that the kernel raises for an instruction of this process has a
// positive si_code. raise(), abort() and kill() by the process itself carry
// its own process id, which the kernel fills in for SI_USER and SI_TKILL;
// any other origin (sigqueue and the like) lets the sender name any process,
// so it never counts as the program's own.
bool SentByAnotherProcess(const siginfo_t* info) {
  if (info->si_code > 0) return false;
  bool own = (info->si_code == SI_USER || info->si_code == SI_TKILL) && info->si_pid == getpid();
  return !own;
}

// The signal takes its default course, as one that the layer has no handler
// for: the process ends, by that signal.
void EndAsBySignal(int signal_number) {
  Handle(signal_number, SIG_DFL, 0);
  // Not blocked (SA_NODEFER), so it is delivered before raise returns.
  raise(signal_number);
}

void OnFault(int signal_number, siginfo_t* info, void* context) {
  if (SentByAnotherProcess(info)) return EndAsBySignal(signal_number);
  // A fault while reporting one ends the process without a second report.
  FaultHandler handler = fault_handler;
  if (in_fault != 0 || handler == nullptr) _exit(kExitAfterFailure);
  in_fault = 1;
  handler(Describe(signal_number, info, static_cast<const ucontext_t*>(context)));
  _exit(kExitAfterFailure);
}

}  // namespace

void InstallFaultHandler(FaultHandler handler) {
  fault_handler = handler;
  stack_t stack{};
  stack.ss_sp = fault_stack;
  stack.ss_size = sizeof(fault_stack);
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  // SA_NODEFER: a fault inside the handler re-enters it and ends the process
  // with code 1 instead of being killed by a blocked signal.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kFaultSignals) sigaction(signal_number, &action, nullptr);
}

void RemoveFaultHandler() { fault_handler = nullptr; }

void LetFailedWritesReturn() {
  // Twin of the SIGPIPE/SIGXFSZ set-up in baseconvert/terminal_posix.cc: keep both in step.
  Handle(SIGPIPE, SIG_IGN, 0);
  Handle(SIGXFSZ, SIG_IGN, 0);
}

}  // namespace platform
