/*
 * Checks that ReadFaultContext tells stores from loads by the instruction word and undoes the
 * stack bias. Frame builds the register state, and the shared ExpectWriteTold places a word in
 * memory and runs the reader under both SIGSEGV and SIGBUS. A last test covers a fault whose
 * address is the instruction's own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/fault_context.h"
#include "console/fault_context_test_support.h"

namespace platform {
namespace {

// A handler's third argument is the kernel's signal frame, struct
// sigcontext, where a ucontext_t stands elsewhere.
class Frame {
 public:
  // The frame is copied to the very start of the storage because the reader copies a struct
  // sigcontext from the address it is given.
  Frame(uintptr_t instruction, uintptr_t stack_pointer) {
    struct sigcontext frame {};
    frame.sigc_regs.tpc = instruction;
    frame.sigc_regs.tnpc = instruction + 4;
    frame.sigc_regs.u_regs[14] = stack_pointer;
    std::memcpy(storage_, &frame, sizeof frame);
  }
  // The reference points into this object, so the Frame must outlive the call that uses it.
  const ucontext_t& context() const { return *reinterpret_cast<const ucontext_t*>(storage_); }

 private:
  // Sized and aligned for both types, so the reader's copy stays in bounds whichever is larger.
  alignas(ucontext_t) alignas(
      struct sigcontext) unsigned char storage_[sizeof(ucontext_t) + sizeof(struct sigcontext)];
};

using fault_test::InstructionCase;

// The kernel keeps no record of a write: the instruction tells it.
class FaultContextTest : public testing::TestWithParam<InstructionCase> {};

TEST_P(FaultContextTest, TellsAStoreFromTheInstruction) {
  fault_test::ExpectWriteTold(GetParam(), [](const siginfo_t& info, const uint32_t* code) {
    // The stack pointer is biased 2047 bytes below the stack.
    Frame frame(reinterpret_cast<uintptr_t>(code), fault_test::kStackPointer - 2047);
    return ReadFaultContext(info, frame.context());
  });
}

// "ldstub" and "prefetch" share the low op3 bits 0xD: op3 0x0D is below 0x20 and counts as a
// store, while 0x2D is not. "add" has 2 in its top two bits, so it is rejected before op3 is
// looked at.
INSTANTIATE_TEST_SUITE_P(Instructions, FaultContextTest,
                         testing::Values(InstructionCase{"ldsw", 0xD0404000, false},
                                         InstructionCase{"st", 0xC4204000, true},
                                         InstructionCase{"ldx", 0xC4586008, false},
                                         InstructionCase{"stx", 0xC4706008, true},
                                         InstructionCase{"ldub", 0xC4084000, false},
                                         InstructionCase{"stb", 0xC4284000, true},
                                         InstructionCase{"sth_indexed", 0xC4304003, true},
                                         InstructionCase{"std_float", 0xC53E2008, true},
                                         InstructionCase{"ldd_float", 0xC11A2010, false},
                                         InstructionCase{"ldstub", 0xC4684000, true},
                                         InstructionCase{"swap", 0xC4784000, true},
                                         InstructionCase{"casx", 0xC7F05002, true},
                                         InstructionCase{"prefetch", 0xC1684000, false},
                                         InstructionCase{"add", 0x86004002, false}),
                         fault_test::CaseName());

// A fault on fetching the instruction itself does not read it.
TEST(FaultContextTest, FetchFaultIsARead) {
  // No code is placed at 0x1000; the matching fault address makes the reader return before it
  // would load a word from there.
  Frame frame(0x1000, 0x7000 - 2047);
  FaultContext fault = ReadFaultContext(fault_test::MemoryFault(SIGSEGV, 0x1000), frame.context());
  EXPECT_FALSE(fault.write);
  EXPECT_EQ(fault.instruction, 0x1000u);
}

}  // namespace
}  // namespace platform
