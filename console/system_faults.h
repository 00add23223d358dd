// Processor and system faults, module lookup, the floating-point unit and
// the end of the process: the platform side of failures and exit.
#pragma once

#include <cstdint>

namespace platform {

// A fault as the system reports it, in the Windows exception codes.
struct SystemException {
  uint32_t code;
  uintptr_t address;       // the faulting instruction
  uint32_t access_kind;    // access violations: 0 read, 1 write
  uintptr_t data_address;  // access violations: the address accessed
};

inline constexpr uint32_t kAccessViolation = 0xC0000005;
inline constexpr uint32_t kArrayBoundsExceeded = 0xC000008C;
inline constexpr uint32_t kFloatDenormalOperand = 0xC000008D;
inline constexpr uint32_t kFloatDivideByZero = 0xC000008E;
inline constexpr uint32_t kFloatInexactResult = 0xC000008F;
inline constexpr uint32_t kFloatInvalidOperation = 0xC0000090;
inline constexpr uint32_t kFloatOverflow = 0xC0000091;
inline constexpr uint32_t kFloatStackCheck = 0xC0000092;
inline constexpr uint32_t kFloatUnderflow = 0xC0000093;
inline constexpr uint32_t kIntegerDivideByZero = 0xC0000094;
inline constexpr uint32_t kIntegerOverflow = 0xC0000095;
inline constexpr uint32_t kPrivilegedInstruction = 0xC0000096;
inline constexpr uint32_t kStackOverflow = 0xC00000FD;
inline constexpr uint32_t kControlCExit = 0xC000013A;
// Signals without a counterpart above.
inline constexpr uint32_t kIllegalInstruction = 0xC000001D;
inline constexpr uint32_t kBreakpoint = 0x80000003;
inline constexpr uint32_t kAbort = 0xC0000409;
inline constexpr uint32_t kBadSystemCall = 0xC000001C;

// Called on the faulting thread, on a stack of its own; must not return.
using FaultHandler = void (*)(const SystemException& exception);

// Routes processor faults to `handler`; ignores SIGPIPE (a write to a pipe
// without a reader fails with 109) and SIGXFSZ (a write past the file size
// limit fails as a full disk).
void InstallFaultHandler(FaultHandler handler);
// Faults from now on end the process at once with exit code 1.
void RemoveFaultHandler();

// Resets the x87 unit and loads the control word 0x1332: invalid operation,
// division by zero and overflow unmasked, 64-bit precision, round to nearest.
void ResetFloatingPoint();

struct ModuleLocation {
  char name[261];  // the file name without its folder
  uintptr_t load_address;
};
// Finds the loaded module (executable or library) holding `address`.
bool FindModule(uintptr_t address, ModuleLocation* location);
// The file name of the program itself.
const char* ProgramFileName();

// Ends the process. `from_fault` skips everything that is not safe inside a
// fault handler.
[[noreturn]] void ExitProcess(int32_t exit_code, bool from_fault);

}  // namespace platform
