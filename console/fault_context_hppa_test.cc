#include <gtest/gtest.h>

#include <string>

#include "console/fault_context.h"
#include "console/fault_context_test_support.h"

namespace platform {
namespace {

using fault_test::InstructionCase;

// The kernel keeps no record of a write: the instruction tells it.
class FaultContextTest : public testing::TestWithParam<InstructionCase> {};

TEST_P(FaultContextTest, TellsAStoreFromTheInstruction) {
  fault_test::ExpectWriteTold(GetParam(), [](const siginfo_t& info, const uint32_t* code) {
    ucontext_t context{};
    // The offset's two low bits hold the privilege level, 3 for a program.
    context.uc_mcontext.sc_iaoq[0] = reinterpret_cast<uintptr_t>(code) | 3;
    context.uc_mcontext.sc_gr[30] = fault_test::kStackPointer;
    return ReadFaultContext(info, context);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, FaultContextTest,
    testing::Values(InstructionCase{"ldw_short", 0x0F80109C, false},  // ldw 0(r28),r28
                    InstructionCase{"stw_short", 0x0F931280, true},   // stw r19,0(r28)
                    InstructionCase{"ldb_short", 0x0F461014, false},
                    InstructionCase{"stb_short", 0x0F541206, true},
                    InstructionCase{"sth_short", 0x0F411244, true},
                    InstructionCase{"ldw_indexed", 0x0F59009C, false},  // ldw r25(r26),r28
                    InstructionCase{"ldcw", 0x0F4011DC, true},          // load and clear writes
                    InstructionCase{"ldw_long", 0x4B5C00C8, false},     // ldw 100(r26),r28
                    InstructionCase{"stw_long", 0x6B5C00C8, true},
                    InstructionCase{"ldb_long", 0x435C00C8, false},
                    InstructionCase{"stb_long", 0x635C00C8, true},
                    InstructionCase{"stwm", 0x6FC30080, true},  // stw,ma r3,64(sp)
                    InstructionCase{"fldd", 0x2F501004, false},
                    InstructionCase{"fstd", 0x2F501207, true},
                    InstructionCase{"fldw", 0x27481004, false},
                    InstructionCase{"fstw", 0x27481204, true},
                    InstructionCase{"ldo", 0x37DE0080, false}),  // no memory at all
    fault_test::CaseName());

// A fault on fetching the instruction itself does not read it.
TEST(FaultContextTest, FetchFaultIsARead) {
  ucontext_t context{};
  context.uc_mcontext.sc_iaoq[0] = 0x1000 | 3;
  siginfo_t info = fault_test::MemoryFault(SIGSEGV, 0x1000);
  FaultContext fault = ReadFaultContext(info, context);
  EXPECT_FALSE(fault.write);
  EXPECT_EQ(fault.instruction, 0x1000u);
  EXPECT_EQ(fault.data_address, 0x1000u);
}

}  // namespace
}  // namespace platform
