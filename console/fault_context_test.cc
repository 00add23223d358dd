#include "console/fault_context.h"

#include <gtest/gtest.h>

#include "console/fault_context_test_support.h"

namespace platform {
namespace {

// The rule of every decoder that reads the faulting instruction: only a
// failed access to memory, and never one whose address lies in the
// instruction's own bytes, where reading them would fault again.
struct AccessCase {
  const char* name;
  int signal;
  intptr_t offset;  // of the address accessed from the instruction's
  bool readable;
};

class ReadableInstructionTest : public testing::TestWithParam<AccessCase> {};

TEST_P(ReadableInstructionTest, ReadsOnlyAnInstructionThatWasFetched) {
  const AccessCase& c = GetParam();
  constexpr uintptr_t kInstruction = 0x10000;
  constexpr uintptr_t kLength = 4;
  siginfo_t info =
      fault_test::MemoryFault(c.signal, kInstruction + static_cast<uintptr_t>(c.offset));
  EXPECT_EQ(IsAccessByReadableInstruction(info, kInstruction, kLength), c.readable);
}

INSTANTIATE_TEST_SUITE_P(
    Accesses, ReadableInstructionTest,
    testing::Values(AccessCase{"segv_after", SIGSEGV, 4, true},
                    AccessCase{"segv_below", SIGSEGV, -1, true},
                    AccessCase{"bus_elsewhere", SIGBUS, 0x100, true},
                    // The fetch of its first byte, or of its last across a page.
                    AccessCase{"segv_at_the_instruction", SIGSEGV, 0, false},
                    AccessCase{"segv_in_its_last_byte", SIGSEGV, 3, false},
                    AccessCase{"bus_at_the_instruction", SIGBUS, 0, false},
                    // No access to memory at all.
                    AccessCase{"ill", SIGILL, 0x100, false},
                    AccessCase{"fpe", SIGFPE, 0x100, false},
                    AccessCase{"trap", SIGTRAP, 0x100, false}),
    fault_test::CaseName());

}  // namespace
}  // namespace platform
