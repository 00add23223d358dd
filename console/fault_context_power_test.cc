#include "console/fault_context_power.h"

#include <gtest/gtest.h>

#include <string>

#include "console/fault_context_test_support.h"

namespace platform::power {
namespace {

// Each case: an instruction word (and the suffix of a prefixed one), and
// whether a memory fault on it is a write when the kernel's record of the
// interrupt is empty, as under an emulator.
struct InstructionCase {
  std::string name;
  uint32_t instruction;
  uint32_t suffix;
  bool write;
};

class PowerFaultContextTest : public testing::TestWithParam<InstructionCase> {};

TEST_P(PowerFaultContextTest, TellsAStoreFromTheInstruction) {
  const InstructionCase& c = GetParam();
  // In memory as the processor fetches it, in its own byte order.
  alignas(8) uint32_t code[2] = {c.instruction, c.suffix};
  unsigned long registers[48] = {};
  registers[kInstruction] = reinterpret_cast<uintptr_t>(code);
  registers[kStackPointer] = fault_test::kStackPointer;
  fault_test::ExpectEachMemoryFault(
      c.write, code, [&](const siginfo_t& info) { return ReadFaultContext(info, registers); });
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, PowerFaultContextTest,
    testing::Values(InstructionCase{"lwz", 0x81230010, 0, false},     // lwz r9,16(r3)
                    InstructionCase{"stw", 0x91230010, 0, true},      // stw r9,16(r3)
                    InstructionCase{"lbz", 0x89230000, 0, false},     // lbz r9,0(r3)
                    InstructionCase{"stbu", 0x9D23FFFF, 0, true},     // stbu r9,-1(r3)
                    InstructionCase{"lha", 0xA9230002, 0, false},     // lha r9,2(r3)
                    InstructionCase{"sth", 0xB1230002, 0, true},      // sth r9,2(r3)
                    InstructionCase{"lmw", 0xBBC10000, 0, false},     // lmw r30,0(r1)
                    InstructionCase{"stmw", 0xBFC10000, 0, true},     // stmw r30,0(r1)
                    InstructionCase{"lfd", 0xC8230008, 0, false},     // lfd f1,8(r3)
                    InstructionCase{"stfs", 0xD0230008, 0, true},     // stfs f1,8(r3)
                    InstructionCase{"ld", 0xE9230010, 0, false},      // ld r9,16(r3)
                    InstructionCase{"lwa", 0xE9230012, 0, false},     // lwa r9,16(r3)
                    InstructionCase{"std", 0xF9230010, 0, true},      // std r9,16(r3)
                    InstructionCase{"stdu", 0xF821FF91, 0, true},     // stdu r1,-112(r1)
                    InstructionCase{"lxv", 0xF4030011, 0, false},     // lxv vs0,16(r3)
                    InstructionCase{"stxv", 0xF4030015, 0, true},     // stxv vs0,16(r3)
                    InstructionCase{"stxsd", 0xF4030012, 0, true},    // stxsd v0,16(r3)
                    InstructionCase{"lxsd", 0xE4030012, 0, false},    // lxsd v0,16(r3)
                    InstructionCase{"lwzx", 0x7D23202E, 0, false},    // lwzx r9,r3,r4
                    InstructionCase{"stwx", 0x7D23212E, 0, true},     // stwx r9,r3,r4
                    InstructionCase{"ldx", 0x7D23202A, 0, false},     // ldx r9,r3,r4
                    InstructionCase{"stdx", 0x7D23212A, 0, true},     // stdx r9,r3,r4
                    InstructionCase{"lwarx", 0x7D201828, 0, false},   // lwarx r9,0,r3
                    InstructionCase{"stwcx", 0x7D20192D, 0, true},    // stwcx. r9,0,r3
                    InstructionCase{"stwbrx", 0x7D201D2C, 0, true},   // stwbrx r9,0,r3
                    InstructionCase{"lxvd2x", 0x7C002698, 0, false},  // lxvd2x vs0,0,r4
                    InstructionCase{"stxvd2x", 0x7C002798, 0, true},  // stxvd2x vs0,0,r4
                    InstructionCase{"stvx", 0x7C0021CE, 0, true},     // stvx v0,0,r4
                    InstructionCase{"dcbz", 0x7C001FEC, 0, true},     // dcbz 0,r3
                    InstructionCase{"lxvp", 0x18030010, 0, false},    // lxvp vs0,16(r3)
                    InstructionCase{"stxvp", 0x18030011, 0, true},    // stxvp vs0,16(r3)
                    // pld r9,16(r3) and pstd r9,16(r3): 8-byte forms.
                    InstructionCase{"pld", 0x04000000, 0xE5230010, false},
                    InstructionCase{"pstd", 0x04000000, 0xF5230010, true},
                    // plwz r9,16(r3) and pstw r9,16(r3): modified forms.
                    InstructionCase{"plwz", 0x06000000, 0x81230010, false},
                    InstructionCase{"pstw", 0x06000000, 0x91230010, true}),
    fault_test::CaseName());

// The kernel's record of a data storage interrupt says it when it is there,
// whatever the instruction.
TEST(PowerFaultContextTest, StorageStatusSaysAWrite) {
  alignas(8) uint32_t code[2] = {0x81230010, 0};  // a load
  unsigned long registers[48] = {};
  registers[kInstruction] = reinterpret_cast<uintptr_t>(code);
  registers[kTrap] = kDataStorage;
  registers[kStorageStatus] = 0x42000000;  // no translation, a store
  siginfo_t info = fault_test::MemoryFault(SIGSEGV);
  EXPECT_TRUE(ReadFaultContext(info, registers).write);
  registers[kStorageStatus] = 0x40000000;  // no translation, a load
  code[0] = 0x91230010;                    // a store
  EXPECT_FALSE(ReadFaultContext(info, registers).write);
}

}  // namespace
}  // namespace platform::power
