#include <gtest/gtest.h>

#include <string>

#include "console/fault_context.h"
#include "console/fault_context_test_support.h"

namespace platform {
namespace {

constexpr int kStackPointer = 29;

// Each case: the instruction at the fault's address (and the one after it,
// for a delay slot), and what the decoder should make of the fault.
struct InstructionCase {
  std::string name;
  uint32_t code[2];
  bool expected;
};

ucontext_t ContextAt(const void* code) {
  ucontext_t context{};
  context.uc_mcontext.pc = reinterpret_cast<uintptr_t>(code);
  context.uc_mcontext.gregs[kStackPointer] = fault_test::kStackPointer;
  return context;
}

using fault_test::Signal;

class StoreTest : public testing::TestWithParam<InstructionCase> {};

TEST_P(StoreTest, TellsAStoreFromTheInstruction) {
  const InstructionCase& c = GetParam();
  alignas(8) uint32_t code[2] = {c.code[0], c.code[1]};
  fault_test::ExpectEachMemoryFault(c.expected, code, [&](const siginfo_t& info) {
    return ReadFaultContext(info, ContextAt(code));
  });
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, StoreTest,
    testing::Values(
        InstructionCase{"lw", {0x8C820000}, false}, InstructionCase{"sw", {0xAC820000}, true},
        InstructionCase{"lb", {0x80820000}, false}, InstructionCase{"sb", {0xA0820000}, true},
        InstructionCase{"lhu", {0x94820000}, false}, InstructionCase{"sh", {0xA4820000}, true},
        InstructionCase{"swl", {0xA8820000}, true}, InstructionCase{"lwr", {0x98820000}, false},
        InstructionCase{"ll", {0xC0820000}, false}, InstructionCase{"sc", {0xE0820000}, true},
        InstructionCase{"lwc1", {0xC4800000}, false}, InstructionCase{"swc1", {0xE4800000}, true},
        InstructionCase{"ldc1", {0xD4800000}, false}, InstructionCase{"sdc1", {0xF4800000}, true},
        InstructionCase{"lwxc1", {0x4C850000}, false}, InstructionCase{"swxc1", {0x4C850008}, true},
        InstructionCase{"ld", {0xDC820000}, false}, InstructionCase{"sd", {0xFC820000}, true},
        InstructionCase{"lwu", {0x9C820000}, false}, InstructionCase{"sdl", {0xB0820000}, true},
        InstructionCase{"ldr", {0x6C820000}, false}, InstructionCase{"scd", {0xF0820000}, true},
        // In the delay slot of a branch or jump.
        InstructionCase{"beq_sw", {0x10850001, 0xAC820000}, true},
        InstructionCase{"jr_lw", {0x03E00008, 0x8C820000}, false},
        InstructionCase{"bltzal_sb", {0x04900001, 0xA0820000}, true},
        InstructionCase{"jal_sd", {0x0C000000, 0xFC820000}, true}),
    fault_test::CaseName());

class DivisionTrapTest : public testing::TestWithParam<InstructionCase> {};

// An emulator raises SIGTRAP where a real kernel raises SIGFPE for the
// compiler's check of a divisor.
TEST_P(DivisionTrapTest, TellsTheDivisionCheckByItsCode) {
  const InstructionCase& c = GetParam();
  alignas(8) uint32_t code[2] = {c.code[0], c.code[1]};
  FaultContext fault = ReadFaultContext(Signal(SIGTRAP, SI_KERNEL, 0), ContextAt(code));
  EXPECT_EQ(fault.integer_divide_by_zero, c.expected);
  EXPECT_EQ(fault.instruction, reinterpret_cast<uintptr_t>(code));
}

INSTANTIATE_TEST_SUITE_P(Instructions, DivisionTrapTest,
                         testing::Values(InstructionCase{"teq_7", {0x00A001F4}, true},
                                         InstructionCase{"teq_6", {0x00A001B4}, false},
                                         InstructionCase{"tne_7", {0x00A001F6}, false},
                                         InstructionCase{"break", {0x0000000D}, false},
                                         InstructionCase{
                                             "beq_teq_7", {0x10850001, 0x00A001F4}, true}),
                         fault_test::CaseName());

// A SIGTRAP that the program sends itself comes from no instruction.
TEST(FaultContextTest, ASentTrapIsNoDivision) {
  alignas(8) uint32_t code[2] = {0x00A001F4, 0};
  EXPECT_FALSE(
      ReadFaultContext(Signal(SIGTRAP, SI_TKILL, 0), ContextAt(code)).integer_divide_by_zero);
}

// An instruction that could not be fetched is no access to data.
TEST(FaultContextTest, AFetchFaultIsARead) {
  alignas(8) uint32_t code[2] = {0xAC820000, 0};  // a store, if it were read
  auto pc = reinterpret_cast<uintptr_t>(code);
  FaultContext fault = ReadFaultContext(Signal(SIGSEGV, SEGV_ACCERR, pc), ContextAt(code));
  EXPECT_FALSE(fault.write);
  EXPECT_EQ(fault.data_address, pc);
}

}  // namespace
}  // namespace platform
