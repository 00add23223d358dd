#include <windows.h>

#include <csignal>

#include "console/fault_signals.h"
#include "console/process_exit.h"

namespace platform {

// The codes the portable code names are the system's own.
static_assert(kAccessViolation == EXCEPTION_ACCESS_VIOLATION);
static_assert(kArrayBoundsExceeded == EXCEPTION_ARRAY_BOUNDS_EXCEEDED);
static_assert(kFloatDenormalOperand == EXCEPTION_FLT_DENORMAL_OPERAND);
static_assert(kFloatDivideByZero == EXCEPTION_FLT_DIVIDE_BY_ZERO);
static_assert(kFloatInexactResult == EXCEPTION_FLT_INEXACT_RESULT);
static_assert(kFloatInvalidOperation == EXCEPTION_FLT_INVALID_OPERATION);
static_assert(kFloatOverflow == EXCEPTION_FLT_OVERFLOW);
static_assert(kFloatStackCheck == EXCEPTION_FLT_STACK_CHECK);
static_assert(kFloatUnderflow == EXCEPTION_FLT_UNDERFLOW);
static_assert(kIntegerDivideByZero == EXCEPTION_INT_DIVIDE_BY_ZERO);
static_assert(kIntegerOverflow == EXCEPTION_INT_OVERFLOW);
static_assert(kPrivilegedInstruction == EXCEPTION_PRIV_INSTRUCTION);
static_assert(kStackOverflow == EXCEPTION_STACK_OVERFLOW);
static_assert(kControlCExit == STATUS_CONTROL_C_EXIT);
static_assert(kIllegalInstruction == EXCEPTION_ILLEGAL_INSTRUCTION);
static_assert(kBreakpoint == EXCEPTION_BREAKPOINT);
static_assert(kAbort == STATUS_STACK_BUFFER_OVERRUN);  // the status of a fail-fast end
// kBadSystemCall is STATUS_INVALID_SYSTEM_SERVICE, which only <ntstatus.h>
// names; that header retypes the STATUS_* behind EXCEPTION_* as signed, and
// no Windows fault gives this code.

namespace {

FaultHandler fault_handler = nullptr;
volatile LONG in_fault = 0;

// The report is composed on a stack of its own: after a stack overflow the
// thread's own stack has only a few hundred bytes left below the fault.
constexpr size_t kFaultStackSize = 64 * 1024;
alignas(16) char fault_stack[kFaultStackSize];
SystemException pending_fault;

// The processor's own faults, taken before any frame of the program sees
// them (a catch-all would take them for C++ exceptions). Whatever else no
// frame handles comes through the unhandled-exception filter.
bool IsProcessorFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_IN_PAGE_ERROR:
      return true;
    default:
      return false;
  }
}

SystemException Describe(const EXCEPTION_RECORD& record) {
  SystemException exception{};
  exception.code = record.ExceptionCode;
  exception.address = reinterpret_cast<uintptr_t>(record.ExceptionAddress);
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    exception.access_kind = static_cast<uint32_t>(record.ExceptionInformation[0]);
    exception.data_address = static_cast<uintptr_t>(record.ExceptionInformation[1]);
  }
  return exception;
}

[[noreturn]] void ReportPendingFault(void*) {
  if (fault_handler != nullptr) fault_handler(pending_fault);
  ::ExitProcess(static_cast<UINT>(kExitAfterFailure));
}

}  // namespace

// Calls `function(argument)` with the stack pointer at `top`; the function
// must not return. Windows x64 calling convention: the arguments in rcx,
// rdx and r8, and 32 bytes of home space above the callee's return address.
extern "C" [[noreturn]] void platform_RunOnStack(char* top, void (*function)(void*),
                                                 void* argument);
asm(R"(
    .text
    .globl platform_RunOnStack
platform_RunOnStack:
    mov %rcx, %rsp
    sub $32, %rsp
    mov %r8, %rcx
    call *%rdx
    int3
)");

namespace {

[[noreturn]] void Report(const SystemException& exception) {
  // A fault while reporting one ends the process without a second report.
  if (InterlockedExchange(&in_fault, 1) != 0) ::ExitProcess(static_cast<UINT>(kExitAfterFailure));
  pending_fault = exception;
  platform_RunOnStack(fault_stack + kFaultStackSize, ReportPendingFault, nullptr);
}

[[noreturn]] void Report(const EXCEPTION_RECORD& record) { Report(Describe(record)); }

constexpr int kRaisedSignals[] = {SIGABRT, SIGSEGV, SIGILL, SIGFPE};

// The program's own raise() and abort() go through the C library's signals,
// not through structured exceptions; they are its own faults all the same.
// The address is the library's call of the handler.
void OnRaised(int signal_number) {
  SystemException exception{};
  exception.address = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  switch (signal_number) {
    case SIGSEGV: exception.code = kAccessViolation; break;
    case SIGILL: exception.code = kIllegalInstruction; break;
    case SIGFPE: exception.code = kFloatInvalidOperation; break;
    default: exception.code = kAbort; break;
  }
  Report(exception);
}

LONG CALLBACK OnFirstChance(EXCEPTION_POINTERS* pointers) {
  if (!IsProcessorFault(pointers->ExceptionRecord->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
  Report(*pointers->ExceptionRecord);
}

LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* pointers) { Report(*pointers->ExceptionRecord); }

}  // namespace

void InstallFaultHandler(FaultHandler handler) {
  fault_handler = handler;
  AddVectoredExceptionHandler(1, OnFirstChance);
  SetUnhandledExceptionFilter(OnUnhandled);
  for (int signal_number : kRaisedSignals) std::signal(signal_number, OnRaised);
  // No message boxes: a failure is reported on standard output only.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

void RemoveFaultHandler() { fault_handler = nullptr; }

// A failed write returns with its error on Windows anyway: 232 for a pipe
// without a reader, 112 for a full disk.
void LetFailedWritesReturn() {}

}  // namespace platform
