#include "console/system_faults.h"

#include <link.h>
#include <signal.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

FaultHandler fault_handler = nullptr;
volatile sig_atomic_t in_fault = 0;

// The handler needs a stack of its own to report a stack overflow.
constexpr size_t kFaultStackSize = 64 * 1024;
alignas(16) char fault_stack[kFaultStackSize];

// The loaded modules, noted once at start-up: the fault handler may not call
// the dynamic loader, which is not safe inside a signal handler.
struct Module {
  char name[261];
  uintptr_t start;
  uintptr_t end;
  uintptr_t load_address;
};
constexpr int kMaxModules = 64;
Module modules[kMaxModules];
int module_count = 0;
bool modules_noted = false;
char program_name[261] = "";

constexpr int kFaultSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGABRT, SIGSYS};

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

void CopyName(const char* path, char* out) {
  const char* base = BaseName(path);
  size_t length = std::strlen(base);
  if (length > 260) length = 260;
  std::memcpy(out, base, length);
  out[length] = '\0';
}

// Each module's load address is where its lowest segment lies, as for an
// image base. The program is the first object listed, without a name.
int NoteModule(struct dl_phdr_info* info, size_t, void*) {
  if (module_count == kMaxModules) return 1;
  Module& module = modules[module_count];
  module.start = 0;
  module.end = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    uintptr_t start = info->dlpi_addr + header.p_vaddr;
    uintptr_t end = start + header.p_memsz;
    if (module.end == 0 || start < module.start) module.start = start;
    if (end > module.end) module.end = end;
  }
  if (module.end == 0) return 0;
  module.load_address = module.start;
  bool is_program = module_count == 0;
  CopyName(is_program ? program_name : info->dlpi_name, module.name);
  if (module.name[0] != '\0') ++module_count;
  return 0;
}

void NoteModules() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length > 0) {
    path[length] = '\0';
    CopyName(path, program_name);
  }
  module_count = 0;
  dl_iterate_phdr(NoteModule, nullptr);
  modules_noted = true;
}

uint32_t FloatExceptionCode(int si_code) {
  switch (si_code) {
    case FPE_INTDIV: return kIntegerDivideByZero;
    case FPE_INTOVF: return kIntegerOverflow;
    case FPE_FLTDIV: return kFloatDivideByZero;
    case FPE_FLTOVF: return kFloatOverflow;
    case FPE_FLTUND: return kFloatUnderflow;
    case FPE_FLTRES: return kFloatInexactResult;
    case FPE_FLTSUB: return kArrayBoundsExceeded;
    default: return kFloatInvalidOperation;
  }
}

// A fault close below the stack pointer is the stack running into its guard.
bool IsStackOverflow(uintptr_t data_address, uintptr_t stack_pointer) {
  constexpr uintptr_t kReach = 1024 * 1024;
  return data_address + kReach >= stack_pointer && data_address <= stack_pointer + 4096 &&
         data_address > 65536;
}

SystemException Describe(int signal_number, const siginfo_t* info, const ucontext_t* context) {
  SystemException exception{};
  exception.address = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
  uintptr_t data = reinterpret_cast<uintptr_t>(info->si_addr);
  switch (signal_number) {
    case SIGFPE:
      exception.code = FloatExceptionCode(info->si_code);
      break;
    case SIGSEGV:
    case SIGBUS: {
      uintptr_t stack_pointer = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
      if (signal_number == SIGSEGV && IsStackOverflow(data, stack_pointer)) {
        exception.code = kStackOverflow;
        break;
      }
      exception.code = kAccessViolation;
      // Bit 1 of the page-fault error code is set for a write.
      exception.access_kind = (context->uc_mcontext.gregs[REG_ERR] & 2) != 0 ? 1 : 0;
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

void OnFault(int signal_number, siginfo_t* info, void* context) {
  // A fault while reporting one ends the process without a second report.
  if (in_fault != 0 || fault_handler == nullptr) _exit(1);
  in_fault = 1;
  fault_handler(Describe(signal_number, info, static_cast<const ucontext_t*>(context)));
  _exit(1);
}

void Ignore(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallFaultHandler(FaultHandler handler) {
  NoteModules();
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
  Ignore(SIGPIPE);
  Ignore(SIGXFSZ);
}

void RemoveFaultHandler() { fault_handler = nullptr; }

void ResetFloatingPoint() {
  const uint16_t control_word = 0x1332;
  asm volatile("fninit\n\tfldcw %0" : : "m"(control_word));
}

bool FindModule(uintptr_t address, ModuleLocation* location) {
  // A program notes them at start-up; this is for code that never started.
  if (!modules_noted) NoteModules();
  for (int i = 0; i < module_count; ++i) {
    const Module& module = modules[i];
    if (address < module.start || address >= module.end) continue;
    std::memcpy(location->name, module.name, sizeof(module.name));
    location->load_address = module.load_address;
    return true;
  }
  return false;
}

const char* ProgramFileName() {
  if (!modules_noted) NoteModules();
  return program_name;
}

void ExitProcess(int32_t exit_code, bool from_fault) {
  if (from_fault) _exit(exit_code);
  std::exit(exit_code);
}

}  // namespace platform
