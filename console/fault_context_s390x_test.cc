/*
 * Feeds hand-encoded instructions to ReadFaultContext through a made-up register context and
 * checks the access and the address it works out. A table row supplies the bytes and the expected
 * result; the test body rounds that result down to its page for si_addr, so the offset within the
 * page can come only from the decoded operand. A separate test covers an instruction form that the
 * decoder does not know.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/fault_context.h"
#include "console/fault_context_test_support.h"

namespace platform {
namespace {

// Each case: an instruction's bytes, the registers it names, and what the
// decoder should make of a memory fault in the page of its operand.
struct DecodeCase {
  std::string name;
  std::vector<unsigned char> code;
  bool write;
  uintptr_t address;
};

// Page-aligned, so kBase - 8 falls in the page below.
constexpr uintptr_t kBase = 0x10000;  // register 1
constexpr uintptr_t kIndex = 0x20;    // register 2

class FaultContextTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(FaultContextTest, ReadsTheOperandOfTheInstruction) {
  const DecodeCase& c = GetParam();
  // The decoder reads through psw.addr, so the bytes must lie in real memory; eight hold the
  // longest form, six bytes.
  alignas(8) unsigned char code[8] = {};
  std::memcpy(code, c.code.data(), c.code.size());
  ucontext_t context{};
  context.uc_mcontext.psw.addr = reinterpret_cast<uintptr_t>(code);
  context.uc_mcontext.gregs[1] = kBase;
  context.uc_mcontext.gregs[2] = kIndex;
  context.uc_mcontext.gregs[15] = 0x7000;
  siginfo_t info{};
  // For any other signal the decoder returns before it looks at the instruction.
  info.si_signo = SIGSEGV;
  // The kernel names the page only.
  info.si_addr = reinterpret_cast<void*>(c.address & ~(PageSize() - 1));
  FaultContext fault = ReadFaultContext(info, context);
  EXPECT_EQ(fault.write, c.write);
  EXPECT_EQ(fault.data_address, c.address);
  EXPECT_EQ(fault.instruction, reinterpret_cast<uintptr_t>(code));
  EXPECT_EQ(fault.stack_pointer, 0x7000u);
}

// In "stg" the sum is 0x10000 + 0x20 + 0xFF8 = 0x11018. In "lg_negative" the high byte 0xFF is -1,
// so -4096 + 0xFF8 gives -8. An index digit of 0, as in "st", adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Instructions, FaultContextTest,
    testing::Values(
        DecodeCase{"l", {0x58, 0x32, 0x10, 0x08}, false, kBase + kIndex + 8},
        DecodeCase{"st", {0x50, 0x30, 0x10, 0x10}, true, kBase + 0x10},
        DecodeCase{"lgf", {0xE3, 0x30, 0x10, 0x00, 0x00, 0x14}, false, kBase},
        DecodeCase{"stg", {0xE3, 0x32, 0x1F, 0xF8, 0x00, 0x24}, true, kBase + kIndex + 0xFF8},
        DecodeCase{"lg_negative", {0xE3, 0x30, 0x1F, 0xF8, 0xFF, 0x04}, false, kBase - 8},
        DecodeCase{"mvhi", {0xE5, 0x4C, 0x10, 0x04, 0x00, 0x01}, true, kBase + 4},
        DecodeCase{"mvghi", {0xE5, 0x48, 0x10, 0x08, 0xFF, 0xFF}, true, kBase + 8},
        DecodeCase{"mvhhi", {0xE5, 0x44, 0x10, 0x02, 0x00, 0x01}, true, kBase + 2},
        DecodeCase{"chsi", {0xE5, 0x5C, 0x10, 0x04, 0x00, 0x01}, false, kBase + 4},
        DecodeCase{"mvi", {0x92, 0x01, 0x10, 0x02}, true, kBase + 2},
        DecodeCase{"cli", {0x95, 0x01, 0x10, 0x02}, false, kBase + 2},
        DecodeCase{"stmg", {0xEB, 0x6F, 0x10, 0x30, 0x00, 0x24}, true, kBase + 0x30},
        DecodeCase{"lmg", {0xEB, 0x6F, 0x10, 0x30, 0x00, 0x04}, false, kBase + 0x30}),
    fault_test::CaseName());

// An instruction of another form leaves the page the kernel named, as a read.
TEST(FaultContextTest, UnknownFormKeepsThePage) {
  // The first byte, 0xD2, matches no branch of Decode, so known stays false and si_addr is kept.
  alignas(8) unsigned char code[8] = {0xD2, 0x03, 0x10, 0x00, 0x20, 0x00};  // mvc
  ucontext_t context{};
  context.uc_mcontext.psw.addr = reinterpret_cast<uintptr_t>(code);
  siginfo_t info = fault_test::MemoryFault(SIGSEGV, 0x10000);
  FaultContext fault = ReadFaultContext(info, context);
  EXPECT_FALSE(fault.write);
  EXPECT_EQ(fault.data_address, 0x10000u);
}

}  // namespace
}  // namespace platform
