/*
 * Fills in signal contexts by hand and checks how ReadFaultContext tells a write from a read. A
 * zeroed context holds no record, so the instruction word at the program counter decides; a
 * syndrome record at the start of the reserved area takes precedence over it. No fault happens:
 * the word is data in a local array, read but not run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/fault_context.h"

namespace platform {
namespace {

// Without the kernel's syndrome record, the instruction tells a store.
struct InstructionCase {
  std::string name;
  uint32_t instruction;
  bool write;
};

class FaultContextTest : public testing::TestWithParam<InstructionCase> {};

TEST_P(FaultContextTest, TellsAStoreFromTheInstruction) {
  const InstructionCase& c = GetParam();
  alignas(8) uint32_t code[2] = {c.instruction, 0};
  ucontext_t context{};
  context.uc_mcontext.pc = reinterpret_cast<uintptr_t>(code);
  context.uc_mcontext.sp = 0x7000;
  siginfo_t info{};
  info.si_signo = SIGSEGV;
  // Address 16 lies below the array, so the unsigned difference from the program counter wraps to
  // a huge value and the instruction is read. A difference under 4 would count as a failed fetch
  // and leave write false.
  info.si_addr = reinterpret_cast<void*>(16);
  FaultContext fault = ReadFaultContext(info, context);
  EXPECT_EQ(fault.write, c.write);
  EXPECT_EQ(fault.data_address, 16u);
  EXPECT_EQ(fault.stack_pointer, 0x7000u);
}

// Bit 22 separates each pair: 0xB9400021 has it set and is a load, 0xB9000001 has it clear and is
// a store.
INSTANTIATE_TEST_SUITE_P(Instructions, FaultContextTest,
                         testing::Values(InstructionCase{"ldr_w", 0xB9400021, false},
                                         InstructionCase{"str_w", 0xB9000001, true},
                                         InstructionCase{"ldp_x", 0xA9400420, false},
                                         InstructionCase{"stp_x", 0xA9000420, true},
                                         InstructionCase{"strb", 0x39000001, true},
                                         InstructionCase{"ldrb", 0x39400001, false}),
                         [](const testing::TestParamInfo<InstructionCase>& param_info) {
                           return param_info.param.name;
                         });

// The kernel's record says it when it is there.
TEST(FaultContextTest, SyndromeRecordSaysAWrite) {
  alignas(8) uint32_t code[2] = {0xB9400021, 0};  // a load
  ucontext_t context{};
  context.uc_mcontext.pc = reinterpret_cast<uintptr_t>(code);
  // The size covers the 8-byte head and the 8-byte syndrome after it.
  const uint32_t head[2] = {0x45535201, 16};
  const uint64_t syndrome = uint64_t{0x92000046};  // a data abort, WnR set
  std::memcpy(context.uc_mcontext.__reserved, head, sizeof head);
  std::memcpy(context.uc_mcontext.__reserved + sizeof head, &syndrome, sizeof syndrome);
  siginfo_t info{};
  info.si_signo = SIGSEGV;
  info.si_addr = reinterpret_cast<void*>(16);
  EXPECT_TRUE(ReadFaultContext(info, context).write);
}

}  // namespace
}  // namespace platform
