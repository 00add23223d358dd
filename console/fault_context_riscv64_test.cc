#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/fault_context.h"
#include "console/fault_context_test_support.h"

namespace platform {
namespace {

// Each case: an instruction's bytes, as they stand in memory, and whether a
// memory fault on it is a write: the kernel does not say.
struct InstructionCase {
  std::string name;
  std::vector<unsigned char> code;
  bool write;
};

class FaultContextTest : public testing::TestWithParam<InstructionCase> {};

TEST_P(FaultContextTest, TellsAStoreFromTheInstruction) {
  const InstructionCase& c = GetParam();
  alignas(8) unsigned char code[8] = {};
  std::memcpy(code, c.code.data(), c.code.size());
  ucontext_t context{};
  context.uc_mcontext.__gregs[0] = reinterpret_cast<uintptr_t>(code);  // pc
  context.uc_mcontext.__gregs[2] = fault_test::kStackPointer;          // sp
  fault_test::ExpectEachMemoryFault(
      c.write, code, [&](const siginfo_t& info) { return ReadFaultContext(info, context); });
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, FaultContextTest,
    testing::Values(InstructionCase{"lw", {0x83, 0x27, 0x05, 0x01}, false},       // lw a5,16(a0)
                    InstructionCase{"sw", {0x23, 0x28, 0xF5, 0x00}, true},        // sw a5,16(a0)
                    InstructionCase{"ld", {0x83, 0x37, 0x05, 0x01}, false},       // ld a5,16(a0)
                    InstructionCase{"sd", {0x23, 0x38, 0xF5, 0x00}, true},        // sd a5,16(a0)
                    InstructionCase{"lbu", {0x83, 0x47, 0x05, 0x01}, false},      // lbu a5,16(a0)
                    InstructionCase{"sb", {0x23, 0x08, 0xF5, 0x00}, true},        // sb a5,16(a0)
                    InstructionCase{"fld", {0x87, 0x37, 0x05, 0x01}, false},      // fld fa5,16(a0)
                    InstructionCase{"fsd", {0x27, 0x38, 0xF5, 0x00}, true},       // fsd fa5,16(a0)
                    InstructionCase{"lr_w", {0xAF, 0x27, 0x05, 0x10}, false},     // lr.w a5,(a0)
                    InstructionCase{"sc_w", {0xAF, 0x27, 0xB5, 0x18}, true},      // sc.w a5,a1,(a0)
                    InstructionCase{"amoadd_w", {0xAF, 0x27, 0xB5, 0x00}, true},  // amoadd.w
                    InstructionCase{"c_lw", {0x1C, 0x49}, false},                 // c.lw a5,16(a0)
                    InstructionCase{"c_sw", {0x1C, 0xC9}, true},                  // c.sw a5,16(a0)
                    InstructionCase{"c_ld", {0x1C, 0x69}, false},                 // c.ld a5,16(a0)
                    InstructionCase{"c_sd", {0x1C, 0xE9}, true},                  // c.sd a5,16(a0)
                    InstructionCase{"c_fsd", {0x1C, 0xA9}, true},    // c.fsd fa5,16(a0)
                    InstructionCase{"c_ldsp", {0xA2, 0x67}, false},  // c.ldsp a5,8(sp)
                    InstructionCase{"c_sdsp", {0x3E, 0xE4}, true},   // c.sdsp a5,8(sp)
                    InstructionCase{"c_lbu", {0x1C, 0x81}, false},   // c.lbu a5,0(a0)
                    InstructionCase{"c_sb", {0x1C, 0x89}, true}),    // c.sb a5,0(a0)
    fault_test::CaseName());

// A fault on fetching the instruction itself leaves its bytes unread.
TEST(FaultContextTest, FetchFaultIsARead) {
  ucontext_t context{};
  context.uc_mcontext.__gregs[0] = 16;
  siginfo_t info = fault_test::MemoryFault(SIGSEGV, 16);
  FaultContext fault = ReadFaultContext(info, context);
  EXPECT_FALSE(fault.write);
  EXPECT_EQ(fault.instruction, 16u);
}

}  // namespace
}  // namespace platform
