/*
 * Hands ReadFaultContext signal contexts built by hand for 32-bit ARM and checks what it says of
 * each fault; the instructions are only read as data and never run. ContextAt points the program
 * counter at a local array and leaves the kernel's trap fields zero, so the decoder must work from
 * the instruction itself. The table of cases takes that path in both processor states. The single
 * tests then change one input each to reach the other branches: the trap fields, the fault address
 * or the signal.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/fault_context.h"
#include "console/fault_context_test_support.h"

namespace platform {
namespace {

// Must match the decoder's own constant, which its unnamed namespace hides; otherwise the Thumb
// cases would be decoded as ARM words.
constexpr unsigned long kThumbState = 1ul << 5;

// Each case: an instruction in the ARM or the Thumb state (in memory order:
// a 32-bit Thumb instruction's first halfword in the low half), and whether
// a memory fault of it is a write, where the kernel left no record of it.
struct InstructionCase {
  std::string name;
  bool thumb;
  // For thumb_ldr_w, 0x0004F8D1 puts 0xF8D1 first in memory; the decoder reads just that halfword
  // and finds bit 4 set, a load. A 16-bit instruction leaves the high half 0.
  uint32_t code;
  bool write;
};

// The context holds the address of `code`, not a copy, so the array must outlive every decoding of
// it.
ucontext_t ContextAt(const void* code, bool thumb) {
  ucontext_t context{};
  context.uc_mcontext.arm_pc = reinterpret_cast<uintptr_t>(code);
  context.uc_mcontext.arm_sp = fault_test::kStackPointer;
  context.uc_mcontext.arm_cpsr = thumb ? kThumbState : 0;
  return context;
}

using fault_test::Signal;

// The plain TEST cases below share this name but do not use the fixture; the parameterized ones
// are registered under the Instructions/ prefix, so the two kinds do not clash.
class FaultContextTest : public testing::TestWithParam<InstructionCase> {};

TEST_P(FaultContextTest, TellsAStoreFromTheInstruction) {
  const InstructionCase& c = GetParam();
  alignas(8) uint32_t code[2] = {c.code, 0};
  fault_test::ExpectEachMemoryFault(c.write, code, [&](const siginfo_t& info) {
    return ReadFaultContext(info, ContextAt(code, c.thumb));
  });
}

// Several pairs are here because the usual load bit does not tell them apart. Bit 20 is clear in
// both ldrd and strd, so bit 5 decides: 0xD0 at the end loads, 0xF0 stores. vld1 and vst1 likewise
// differ in bit 21. Among the Thumb register forms, bits 9 to 11 give 0 for 0x5088, a store, and 3
// for 0x5688, the first value that loads.
INSTANTIATE_TEST_SUITE_P(Instructions, FaultContextTest,
                         testing::Values(InstructionCase{"ldr", false, 0xE5900000, false},
                                         InstructionCase{"str", false, 0xE5803000, true},
                                         InstructionCase{"strb", false, 0xE5C10000, true},
                                         InstructionCase{"ldrh", false, 0xE1D100B0, false},
                                         InstructionCase{"strh", false, 0xE1C100B0, true},
                                         InstructionCase{"ldrsb", false, 0xE1D100D0, false},
                                         InstructionCase{"ldrd", false, 0xE1C200D0, false},
                                         InstructionCase{"strd", false, 0xE1C200F0, true},
                                         InstructionCase{"ldm", false, 0xE8900006, false},
                                         InstructionCase{"push", false, 0xE92D4010, true},
                                         InstructionCase{"ldrex", false, 0xE1910F9F, false},
                                         InstructionCase{"strex", false, 0xE1812F90, true},
                                         InstructionCase{"vldr", false, 0xED900B00, false},
                                         InstructionCase{"vpush", false, 0xED2D8B02, true},
                                         InstructionCase{"vld1", false, 0xF420070F, false},
                                         InstructionCase{"vst1", false, 0xF400070F, true},
                                         InstructionCase{"thumb_ldr", true, 0x6819, false},
                                         InstructionCase{"thumb_str", true, 0x6013, true},
                                         InstructionCase{"thumb_strb", true, 0x7001, true},
                                         InstructionCase{"thumb_ldrh", true, 0x8801, false},
                                         InstructionCase{"thumb_str_sp", true, 0x9001, true},
                                         InstructionCase{"thumb_ldr_sp", true, 0x9801, false},
                                         InstructionCase{"thumb_str_register", true, 0x5088, true},
                                         InstructionCase{"thumb_ldrsb_register", true, 0x5688,
                                                         false},
                                         InstructionCase{"thumb_push", true, 0xB510, true},
                                         InstructionCase{"thumb_pop", true, 0xBD10, false},
                                         InstructionCase{"thumb_stmia", true, 0xC006, true},
                                         InstructionCase{"thumb_ldmia", true, 0xC806, false},
                                         InstructionCase{"thumb_ldr_w", true, 0x0004F8D1, false},
                                         InstructionCase{"thumb_str_w", true, 0x0004F8C1, true},
                                         InstructionCase{"thumb_ldrsh_w", true, 0x0000F9B1, false},
                                         InstructionCase{"thumb_strd", true, 0x0100E9C2, true},
                                         InstructionCase{"thumb_ldrd", true, 0x0100E9D2, false},
                                         InstructionCase{"thumb_push_w", true, 0x4030E92D, true},
                                         InstructionCase{"thumb_strex", true, 0x0200E841, true},
                                         InstructionCase{"thumb_vstr", true, 0x0B00ED80, true},
                                         InstructionCase{"thumb_vldr", true, 0x0B00ED90, false},
                                         InstructionCase{"thumb_vst1", true, 0x070FF900, true},
                                         InstructionCase{"thumb_vld1", true, 0x070FF920, false}),
                         fault_test::CaseName());

// The kernel's record of a data abort says it when it is there.
TEST(FaultContextTest, KernelRecordSaysAWrite) {
  // In both halves the record contradicts the instruction, so the test passes only if the record
  // wins.
  alignas(8) uint32_t code[2] = {0xE5900000, 0};  // a load
  ucontext_t context = ContextAt(code, false);
  context.uc_mcontext.trap_no = 14;
  // 0x805 & 0x800 is not zero, hence a write; 0x005 below leaves that bit clear.
  context.uc_mcontext.error_code = 0x805;  // a translation fault, WnR set
  EXPECT_TRUE(ReadFaultContext(fault_test::MemoryFault(SIGSEGV), context).write);
  // The context still points at this array, so it need not be built again.
  code[0] = 0xE5803000;  // a store
  context.uc_mcontext.error_code = 0x005;
  EXPECT_FALSE(ReadFaultContext(fault_test::MemoryFault(SIGSEGV), context).write);
}

// An instruction that could not be fetched is no access to data.
TEST(FaultContextTest, AFetchFaultIsARead) {
  alignas(8) uint32_t code[2] = {0xE5803000, 0};  // a store, if it were read
  auto pc = reinterpret_cast<uintptr_t>(code);
  // With the data address equal to the program counter their distance is 0, less than the 4 bytes
  // required, so the store is never decoded and the write flag keeps its initial false.
  FaultContext fault = ReadFaultContext(Signal(SIGSEGV, SEGV_ACCERR, pc), ContextAt(code, false));
  EXPECT_FALSE(fault.write);
  EXPECT_EQ(fault.data_address, pc);
}

// The compiler's helper for a division by zero raises SIGFPE at the program
// itself; a SIGFPE of the processor's floating point is no such division.
TEST(FaultContextTest, RaisedFloatSignalIsADivisionByZero) {
  alignas(8) uint32_t code[2] = {};
  ucontext_t context = ContextAt(code, true);
  // On Linux raise() delivers its signal with the code SI_TKILL, which is all the decoder checks
  // for SIGFPE; the zeroed instruction words are not read.
  EXPECT_TRUE(ReadFaultContext(Signal(SIGFPE, SI_TKILL, 0), context).integer_divide_by_zero);
  EXPECT_FALSE(ReadFaultContext(Signal(SIGFPE, FPE_FLTDIV, 0), context).integer_divide_by_zero);
}

}  // namespace
}  // namespace platform
