// Processor and system faults of the program itself, caught on the faulting
// thread and handed to one handler as a SystemException, in the Windows
// exception codes from which the failure kinds are converted.
//
// A fault signal that another process sends is no fault of the program: it
// ends the process as that signal does by default, with no report, as any
// other terminating signal from outside does.
#pragma once

#include <cstdint>

namespace platform {

// A fault as the system reports it.
struct SystemException {
  uint32_t code;
  uintptr_t address;       // the faulting instruction
  uint32_t access_kind;    // access violations: 0 read, 1 write
  uintptr_t data_address;  // access violations: the address accessed
};

// The system exception codes, in the Windows numbering.
inline constexpr uint32_t kAccessViolation = 0xC0000005;        // memory not mapped for the access
inline constexpr uint32_t kArrayBoundsExceeded = 0xC000008C;    // the processor's bounds check
inline constexpr uint32_t kFloatDenormalOperand = 0xC000008D;   // floating-point denormal operand
inline constexpr uint32_t kFloatDivideByZero = 0xC000008E;      // floating-point x/0
inline constexpr uint32_t kFloatInexactResult = 0xC000008F;     // floating-point rounded result
inline constexpr uint32_t kFloatInvalidOperation = 0xC0000090;  // floating-point 0/0 and the like
inline constexpr uint32_t kFloatOverflow = 0xC0000091;          // floating-point result too large
inline constexpr uint32_t kFloatStackCheck = 0xC0000092;        // x87 register stack over- or underflow
inline constexpr uint32_t kFloatUnderflow = 0xC0000093;         // floating-point result too small
inline constexpr uint32_t kIntegerDivideByZero = 0xC0000094;    // integer division by zero
inline constexpr uint32_t kIntegerOverflow = 0xC0000095;        // the processor's overflow trap
inline constexpr uint32_t kPrivilegedInstruction = 0xC0000096;  // an instruction for the system only
inline constexpr uint32_t kStackOverflow = 0xC00000FD;          // the stack ran into its guard
inline constexpr uint32_t kControlCExit = 0xC000013A;           // the system's control-C exit
// Faults without a failure kind of their own.
inline constexpr uint32_t kIllegalInstruction = 0xC000001D;  // an undefined instruction
inline constexpr uint32_t kBreakpoint = 0x80000003;          // a breakpoint trap
inline constexpr uint32_t kAbort = 0xC0000409;               // the program aborted itself
inline constexpr uint32_t kBadSystemCall = 0xC000001C;       // a system call refused

// Called on the faulting thread, on a stack of its own; must not return.
using FaultHandler = void (*)(const SystemException& exception);

// Routes the program's own faults to `handler`.
void InstallFaultHandler(FaultHandler handler);
// Faults from now on end the process at once with exit code 1.
void RemoveFaultHandler();

// A write to a pipe without a reader fails with 109, and a write past the
// file size limit fails as a full disk, instead of ending the process.
void LetFailedWritesReturn();

}  // namespace platform
