#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/fault_context.h"
#include "console/fault_context_test_support.h"

namespace platform {
namespace {

// Each case: an instruction's words, the address whose access failed, and
// whether the decoder should take that access for a write. The registers
// that the instructions name hold these values.
struct DecodeCase {
  std::string name;
  std::vector<uint16_t> code;
  uintptr_t address;
  bool write;
};

constexpr uint32_t kA0 = 0x10;
constexpr uint32_t kA1 = 0x2004;
constexpr uint32_t kD2 = 4;
constexpr uint32_t kStack = 0x7000;

class FaultContextTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(FaultContextTest, TellsAWriteFromTheInstruction) {
  const DecodeCase& c = GetParam();
  alignas(4) uint16_t code[8] = {};
  for (size_t i = 0; i < c.code.size(); ++i) code[i] = c.code[i];
  ucontext_t context{};
  greg_t* registers = context.uc_mcontext.gregs;
  registers[R_PC] = static_cast<greg_t>(reinterpret_cast<uintptr_t>(code));
  registers[R_D2] = kD2;
  registers[R_A0] = kA0;
  registers[R_A1] = kA1;
  registers[R_SP] = kStack;
  for (int signal : fault_test::kMemoryFaultSignals) {
    SCOPED_TRACE(signal);
    FaultContext fault = ReadFaultContext(fault_test::MemoryFault(signal, c.address), context);
    EXPECT_EQ(fault.write, c.write);
    EXPECT_EQ(fault.instruction, reinterpret_cast<uintptr_t>(code));
    EXPECT_EQ(fault.data_address, c.address);
    EXPECT_EQ(fault.stack_pointer, kStack);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, FaultContextTest,
    testing::Values(
        DecodeCase{"move_load", {0x2010}, kA0, false},   // move.l (a0),d0
        DecodeCase{"move_store", {0x2080}, kA0, true},   // move.l d0,(a0)
        DecodeCase{"push_reads", {0x2F10}, kA0, false},  // move.l (a0),-(sp)
        DecodeCase{"push_writes", {0x2F10}, kStack - 4, true},
        DecodeCase{"predecrement_reads", {0x20A1}, kA1 - 4, false},  // move.l -(a1),(a0)
        DecodeCase{"predecrement_writes", {0x20A1}, kA0, true},
        DecodeCase{"displacement_reads", {0x3368, 8, 4}, kA0 + 8, false},  // move.w 8(a0),4(a1)
        DecodeCase{"displacement_writes", {0x3368, 8, 4}, kA1 + 4, true},
        DecodeCase{"indexed_store", {0x1181, 0x2808}, kA0 + 8 + kD2, true},  // move.b d1,8(a0,d2.l)
        DecodeCase{"absolute_word_store", {0x21C0, 0x0010}, 0x10, true},     // move.l d0,0x10.w
        DecodeCase{"absolute_long_load", {0x2039, 0, 0x0010}, 0x10, false},  // move.l 0x10.l,d0
        DecodeCase{"clr", {0x42A8, 12}, kA0 + 12, true},                     // clr.l 12(a0)
        DecodeCase{"tst", {0x4A90}, kA0, false}, DecodeCase{"addq_to_memory", {0x5290}, kA0, true},
        DecodeCase{"add_to_memory", {0xD190}, kA0, true},  // add.l d0,(a0)
        DecodeCase{"add_from_memory", {0xD090}, kA0, false},
        DecodeCase{"movem_out", {0x48D0, 0x000C}, kA0, true},
        DecodeCase{"movem_in", {0x4CD0, 0x000C}, kA0, false},
        DecodeCase{"fmove_out", {0xF210, 0x7400}, kA0, true},  // fmove.d fp0,(a0)
        DecodeCase{"fmove_in", {0xF210, 0x5400}, kA0, false},
        DecodeCase{"cmpi", {0x0C90, 0, 5}, kA0, false},
        DecodeCase{"ori", {0x0090, 0, 5}, kA0, true}),
    fault_test::CaseName());

// A fault on fetching the instruction itself does not read it.
TEST(FaultContextTest, FetchFaultIsARead) {
  ucontext_t context{};
  context.uc_mcontext.gregs[R_PC] = 0x1000;
  siginfo_t info = fault_test::MemoryFault(SIGSEGV, 0x1002);
  FaultContext fault = ReadFaultContext(info, context);
  EXPECT_FALSE(fault.write);
  EXPECT_EQ(fault.instruction, 0x1000u);
}

}  // namespace
}  // namespace platform
