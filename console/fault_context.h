// What the fault decoder needs from a Linux signal context, read in the
// processor's own terms: one file per kind of signal context,
// fault_context_<FAULT_CONTEXT>.cc, which cmake/processor.cmake chooses.
#pragma once

#include <signal.h>
#include <sys/auxv.h>
#include <ucontext.h>

#include <cstdint>

namespace platform {

struct FaultContext {
  uintptr_t instruction;    // the faulting instruction
  uintptr_t stack_pointer;  // at the fault
  bool write;               // memory faults: the access was a write
  uintptr_t data_address;   // memory faults: the address accessed
  // Where the processor signals an integer division by zero otherwise than
  // as SIGFPE with FPE_INTDIV: through a run-time helper or a trap.
  bool integer_divide_by_zero = false;
};

FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context);

// The size of a memory page, as the kernel gives it to every program at its
// start: not the same on every processor, nor on every kernel of one.
inline uintptr_t PageSize() { return getauxval(AT_PAGESZ); }

}  // namespace platform
