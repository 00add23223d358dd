#include "console/system_faults.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

FaultHandler fault_handler = nullptr;
volatile LONG in_fault = 0;
char program_name[261] = "";

// The report is composed on a stack of its own: after a stack overflow the
// thread's own stack has only a few hundred bytes left below the fault.
constexpr size_t kFaultStackSize = 64 * 1024;
alignas(16) char fault_stack[kFaultStackSize];
SystemException pending_fault;

// The processor's own faults, taken before any frame of the program could
// see them. Everything else that no frame handles comes through the
// unhandled-exception filter.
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
  ::ExitProcess(1);
}

}  // namespace

// Calls `function(argument)` with the stack pointer at `top`; the function
// must not return. Windows x64 calling convention: rcx, rdx, r8, and 32
// bytes of home space for the callee.
extern "C" [[noreturn]] void platform_RunOnStack(char* top, void (*function)(void*), void* argument);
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

[[noreturn]] void Report(const EXCEPTION_RECORD& record) {
  // A fault while reporting one ends the process without a second report.
  if (InterlockedExchange(&in_fault, 1) != 0) ::ExitProcess(1);
  pending_fault = Describe(record);
  platform_RunOnStack(fault_stack + kFaultStackSize, ReportPendingFault, nullptr);
}

LONG CALLBACK OnFirstChance(EXCEPTION_POINTERS* pointers) {
  if (!IsProcessorFault(pointers->ExceptionRecord->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
  Report(*pointers->ExceptionRecord);
}

LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* pointers) { Report(*pointers->ExceptionRecord); }

const char* BaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') base = p + 1;
  }
  return base;
}

// The file name of the module loaded at `module`, without its folder.
bool ModuleName(HMODULE module, char* out) {
  char path[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(module, path, sizeof path);
  if (length == 0 || length >= sizeof path) return false;
  const char* base = BaseName(path);
  size_t size = std::strlen(base);
  if (size > 260) size = 260;
  std::memcpy(out, base, size);
  out[size] = '\0';
  return true;
}

}  // namespace

void InstallFaultHandler(FaultHandler handler) {
  if (program_name[0] == '\0') ModuleName(nullptr, program_name);
  fault_handler = handler;
  AddVectoredExceptionHandler(1, OnFirstChance);
  SetUnhandledExceptionFilter(OnUnhandled);
  // No message boxes: a failure is reported on standard output only.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

void RemoveFaultHandler() { fault_handler = nullptr; }

void ResetFloatingPoint() {
  const uint16_t control_word = 0x1332;
  asm volatile("fninit\n\tfldcw %0" : : "m"(control_word));
}

bool FindModule(uintptr_t address, ModuleLocation* location) {
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) == 0) return false;
  if (region.State != MEM_COMMIT || region.AllocationBase == nullptr) return false;
  if (!ModuleName(static_cast<HMODULE>(region.AllocationBase), location->name)) return false;
  location->load_address = reinterpret_cast<uintptr_t>(region.AllocationBase);
  return true;
}

const char* ProgramFileName() {
  if (program_name[0] == '\0') ModuleName(nullptr, program_name);
  return program_name;
}

void ExitProcess(int32_t exit_code, bool from_fault) {
  if (from_fault) ::ExitProcess(static_cast<UINT>(exit_code));
  std::exit(exit_code);
}

}  // namespace platform
