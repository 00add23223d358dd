/*
 * Checks the failure table both ways: from a system exception code to its index, message and
 * class, and from an index to the object thrown for it. The parameterized test converts a code,
 * then gives the result to HandFailure with Capture as the action, so the object is looked at
 * without being thrown. Capture leaves what it saw in the handed_ globals, which are read right
 * after the call. The access violation tests build their exceptions by hand to reach both message
 * forms, with a module name and without one.
 */
#include "console/failures.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

namespace console {
namespace {

// Returns an address inside the calling test, just after the call. It must not be inlined: the
// return address would then be the test body's own, which lies in its caller and perhaps in
// another module.
__attribute__((noinline)) uintptr_t HereInCode() {
  return reinterpret_cast<uintptr_t>(__builtin_return_address(0));
}

// Pads to eight upper-case digits but never cuts: 0x10 gives 00000010, and a longer 64-bit address
// keeps all its digits.
std::string Hex8(uintptr_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%08" PRIXPTR, value);
  return text;
}

struct CodeCase {
  uint32_t code;
  int32_t index;
  const char* class_name;
  std::string message;
};

// Found by googletest through the argument's namespace; a failing case is then shown by its code.
void PrintTo(const CodeCase& c, std::ostream* out) { *out << std::hex << c.code; }

class SystemExceptionTest : public ::testing::TestWithParam<CodeCase> {};

// Globals, because a FailureAction is a plain function pointer and can carry no state of its own.
std::string handed_class;
std::string handed_message;
uint32_t handed_code = 0;

void Capture(const Exception& failure) {
  handed_class = failure.ClassName();
  // Copied into a string, as Message is a view into the failure object, which need not outlive
  // this call.
  handed_message = failure.Message();
  // The cast gives null for every other class, and the code is then recorded as 0.
  auto* external = dynamic_cast<const EExternalException*>(&failure);
  handed_code = external != nullptr ? external->ExceptionCode : 0;
}

// The index, the message and the class of the object finally made.
TEST_P(SystemExceptionTest, Conversion) {
  const CodeCase& c = GetParam();
  EXPECT_EQ(FailureIndexForException(c.code), c.index);
  // The access kind and data address stay 0: they matter to an access violation, and no case here
  // is one.
  platform::SystemException exception{c.code, 0x1234, 0, 0};
  ConvertedException converted;
  ConvertSystemException(exception, &converted);
  EXPECT_EQ(converted.index, c.index);
  EXPECT_EQ(converted.Message(), c.message);
  // The code is passed along with the index because index 22 alone does not tell which code was
  // converted.
  HandFailure(converted.index, nullptr, converted.Message(), exception.code, Capture);
  EXPECT_EQ(handed_class, c.class_name);
  EXPECT_EQ(handed_message, c.message);
  if (c.index == kFailureExternal) {
    EXPECT_EQ(handed_code, c.code);
  }
}

// Codes and indexes are plain numbers, so a renumbered index or a changed constant fails here.
// Several codes may share a kind: 0xC000008F, 0xC0000090 and 0xC0000092 all give 6. The last four
// are in no row, so they fall to 22, with the code in upper-case hex and no padding: 0xABCD gives
// ABCD.
INSTANTIATE_TEST_SUITE_P(
    CodeTable, SystemExceptionTest,
    ::testing::Values(CodeCase{0xC000008C, 4, "ERangeError", "Range check error"},
                      CodeCase{0xC000008D, 9, "EUnderflow", "Floating point underflow"},
                      CodeCase{0xC000008E, 7, "EZeroDivide", "Floating point division by zero"},
                      CodeCase{0xC000008F, 6, "EInvalidOp", "Invalid floating point operation"},
                      CodeCase{0xC0000090, 6, "EInvalidOp", "Invalid floating point operation"},
                      CodeCase{0xC0000091, 8, "EOverflow", "Floating point overflow"},
                      CodeCase{0xC0000092, 6, "EInvalidOp", "Invalid floating point operation"},
                      CodeCase{0xC0000093, 9, "EUnderflow", "Floating point underflow"},
                      CodeCase{0xC0000094, 3, "EDivByZero", "Division by zero"},
                      CodeCase{0xC0000095, 5, "EIntOverflow", "Integer overflow"},
                      CodeCase{0xC0000096, 12, "EPrivilege", "Privileged instruction"},
                      CodeCase{0xC00000FD, 14, "EStackOverflow", "Stack overflow"},
                      CodeCase{0xC000013A, 13, "EControlC", "Control-C hit"},
                      CodeCase{0xC000001D, 22, "EExternalException", "External exception C000001D"},
                      CodeCase{0x80000003, 22, "EExternalException", "External exception 80000003"},
                      CodeCase{0x0000ABCD, 22, "EExternalException", "External exception ABCD"},
                      CodeCase{0, 22, "EExternalException", "External exception 0"}));

// A system exception code belongs to one kind only, so the table's order
// cannot decide a conversion.
TEST(FailureKindTableTest, EachSystemCodeIsListedByOneKind) {
  for (const FailureKind& kind : kFailureKinds) {
    for (int i = 0; i < kind.system_codes.count; ++i) {
      uint32_t code = kind.system_codes.codes[i];
      int listed = 0;
      // Contains adds 0 or 1 for each row, the code's own row included, so 1 means no other row
      // lists it and 2 would mean a clash.
      for (const FailureKind& other : kFailureKinds) listed += other.system_codes.Contains(code);
      EXPECT_EQ(listed, 1) << std::hex << code;
      EXPECT_EQ(FailureIndexForException(code), kind.index) << std::hex << code;
    }
  }
}

TEST(FailureKindTableTest, EachKindIsRaisedWithItsMessage) {
  // Must come before the loop: the out-of-memory and invalid pointer failures are thrown as copies
  // of the objects made here.
  MakeStartupFailures();
  for (const FailureKind& kind : kFailureKinds) {
    if (kind.index == kFailureIO) continue;  // its message is the pending code's
    try {
      // With no message given, the kind's own is used unformatted, so index 22 is expected to
      // carry its %x as it stands.
      ThrowFailure(kind.index, nullptr);
    } catch (const Exception& failure) {
      EXPECT_EQ(failure.Message(), kind.message) << kind.index;
    }
  }
}

// The module's file name as the system spells it.
#ifdef _WIN32
const std::string kThisProgram = "console_test.exe";
#else
const std::string kThisProgram = "console_test";
#endif

TEST(AccessViolationTest, InAModuleTheMessageNamesIt) {
  uintptr_t address = HereInCode();
  // The instruction address lies in this program's code, so the module lookup has a name to find.
  platform::SystemException exception{platform::kAccessViolation, address, 0, 0x10};
  ConvertedException converted;
  ConvertSystemException(exception, &converted);
  EXPECT_EQ(converted.index, 11);
  EXPECT_EQ(converted.Message(), "Access violation at address " + Hex8(address) +
                                     " in module '" + kThisProgram + "'. Read of address 00000010");
  exception.access_kind = 1;
  // Converts into the same object again, so the earlier text and length must be fully replaced.
  ConvertSystemException(exception, &converted);
  EXPECT_EQ(converted.Message(), "Access violation at address " + Hex8(address) +
                                     " in module '" + kThisProgram + "'. Write of address 00000010");
}

TEST(AccessViolationTest, OutsideAnyModuleTheShortTemplate) {
  platform::SystemException exception{platform::kAccessViolation, 0, 1, 0};
  ConvertedException converted;
  ConvertSystemException(exception, &converted);
  EXPECT_EQ(converted.Message(), "Access violation at address 00000000. Write of address 00000000");
  exception.address = 0x5000;  // nothing is mapped there
  exception.access_kind = 0;
  exception.data_address = 0xABCDEF;
  ConvertSystemException(exception, &converted);
  EXPECT_EQ(converted.Message(), "Access violation at address 00005000. Read of address 00ABCDEF");
  // Any access kind but 0 is a write.
  exception.access_kind = 7;
  ConvertSystemException(exception, &converted);
  EXPECT_EQ(converted.Message(), "Access violation at address 00005000. Write of address 00ABCDEF");
  HandFailure(converted.index, nullptr, converted.Message(), exception.code, Capture);
  EXPECT_EQ(handed_class, "EAccessViolation");
}

}  // namespace
}  // namespace console
