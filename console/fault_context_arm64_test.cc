#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/fault_context.h"
#include "console/fault_context_test_support.h"

namespace platform {
namespace {

using fault_test::InstructionCase;

// Without the kernel's syndrome record, the instruction tells a store.
class FaultContextTest : public testing::TestWithParam<InstructionCase> {};

TEST_P(FaultContextTest, TellsAStoreFromTheInstruction) {
  fault_test::ExpectWriteTold(GetParam(), [](const siginfo_t& info, const uint32_t* code) {
    ucontext_t context{};
    context.uc_mcontext.pc = reinterpret_cast<uintptr_t>(code);
    context.uc_mcontext.sp = fault_test::kStackPointer;
    return ReadFaultContext(info, context);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, FaultContextTest,
    testing::Values(
        InstructionCase{"ldr_w", 0xB9400021, false}, InstructionCase{"str_w", 0xB9000001, true},
        InstructionCase{"ldp_x", 0xA9400420, false}, InstructionCase{"stp_x", 0xA9000420, true},
        InstructionCase{"strb", 0x39000001, true}, InstructionCase{"ldrb", 0x39400001, false},
        // Sign-extending loads, whose bit 22 is clear.
        InstructionCase{"ldrsw_x", 0xB9800021, false},
        InstructionCase{"ldrsh_x", 0x79800021, false},
        InstructionCase{"ldrsb_x", 0x39800021, false},
        InstructionCase{"ldrsb_x_register", 0x38A26821, false},
        InstructionCase{"ldursw_x", 0xB89FC021, false},
        InstructionCase{"ldapursw_x", 0x99800061, false},
        InstructionCase{"ldrsh_w", 0x79C00021, false},
        // The 128-bit vector register: opc 10 stores.
        InstructionCase{"str_q", 0x3D800020, true}, InstructionCase{"ldr_q", 0x3DC00020, false},
        InstructionCase{"ldr_literal", 0x58000001, false},
        InstructionCase{"stlur", 0xD9000061, true}, InstructionCase{"ldxr", 0xC85F7C21, false},
        InstructionCase{"stxr", 0xC8027C21, true}, InstructionCase{"casa", 0xC8E17C62, true},
        InstructionCase{"ldadd", 0xF8210062, true}, InstructionCase{"ldapr", 0xF8BFC061, false}),
    fault_test::CaseName());

// The kernel's records as a fault on a load finds them: what precedes the
// syndrome record, which says a write (WnR set), decides whether the
// decoder reaches it; otherwise the load is read as such.
struct RecordsCase {
  std::string name;
  std::vector<uint32_t> before;  // magic and size of each record before it
  bool write;
};

class SyndromeRecordTest : public testing::TestWithParam<RecordsCase> {};

TEST_P(SyndromeRecordTest, WalksTheRecordsBySize) {
  const RecordsCase& c = GetParam();
  alignas(8) uint32_t code[2] = {0xB9400021, 0};  // a load
  ucontext_t context{};
  context.uc_mcontext.pc = reinterpret_cast<uintptr_t>(code);
  unsigned char* records = context.uc_mcontext.__reserved;
  size_t offset = 0;
  for (size_t i = 0; i + 1 < c.before.size(); i += 2) {
    const uint32_t head[2] = {c.before[i], c.before[i + 1]};
    std::memcpy(records + offset, head, sizeof head);
    offset += head[1] < sizeof head ? sizeof head : head[1];
  }
  const uint32_t head[2] = {0x45535201, 16};
  const uint64_t syndrome = uint64_t{0x92000046};  // a data abort, WnR set
  std::memcpy(records + offset, head, sizeof head);
  std::memcpy(records + offset + sizeof head, &syndrome, sizeof syndrome);
  siginfo_t info = fault_test::MemoryFault(SIGSEGV);
  EXPECT_EQ(ReadFaultContext(info, context).write, c.write);
}

INSTANTIATE_TEST_SUITE_P(Records, SyndromeRecordTest,
                         testing::Values(RecordsCase{"first", {}, true},
                                         // The floating-point registers' record, 528 bytes.
                                         RecordsCase{"after_another", {0x46508001, 528}, true},
                                         RecordsCase{
                                             "after_two", {0x46508001, 528, 0x12345678, 32}, true},
                                         // A record of size 0 ends the list, whatever its magic.
                                         RecordsCase{"after_the_end", {0, 0}, false},
                                         RecordsCase{"after_a_size_0", {0x12345678, 0}, false}),
                         fault_test::CaseName());

// A record that would run past the area ends the walk too.
TEST(SyndromeRecordTest, RecordPastTheAreaEndsTheWalk) {
  alignas(8) uint32_t code[2] = {0xB9400021, 0};  // a load
  ucontext_t context{};
  context.uc_mcontext.pc = reinterpret_cast<uintptr_t>(code);
  const uint32_t head[2] = {0x12345678, 0xFFFFFFF0};
  std::memcpy(context.uc_mcontext.__reserved, head, sizeof head);
  siginfo_t info = fault_test::MemoryFault(SIGSEGV);
  EXPECT_FALSE(ReadFaultContext(info, context).write);
}

}  // namespace
}  // namespace platform
