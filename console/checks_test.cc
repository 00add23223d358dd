/*
 * Drives the inlined checks and RaiseFailure with values at and beyond their limits, catches what
 * they throw and compares class, message, address and error code. PendingIOError outlives a test
 * on the same thread, so the tests whose outcome depends on it set it first. The suite for the
 * index table also needs the start-up failure objects, which are made before its first case. The
 * remaining tests pin down which code address a failure names and which parent class catches it.
 */
#include "console/checks.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "console/failures.h"

namespace console {
namespace {

struct ArithmeticCase {
  int32_t a;
  int32_t b;
  std::optional<int32_t> result;  // none: EIntOverflow
};

// GoogleTest finds this overload by argument-dependent lookup and shows the operands of a failing
// case instead of its raw bytes.
void PrintTo(const ArithmeticCase& c, std::ostream* out) { *out << c.a << ", " << c.b; }

// Runs one row either way. With a result, a throw is not caught here and so fails the test in
// GoogleTest; without one, a normal return reaches ADD_FAILURE, and a failure of a class other
// than EIntOverflow escapes the handler.
template <typename Operation>
void ExpectChecked(const ArithmeticCase& c, Operation operation) {
  if (c.result.has_value()) {
    EXPECT_EQ(operation(c.a, c.b), *c.result);
    return;
  }
  try {
    operation(c.a, c.b);
    ADD_FAILURE() << "no failure";
  } catch (const EIntOverflow& failure) {
    EXPECT_STREQ(failure.ClassName(), "EIntOverflow");
    EXPECT_EQ(failure.Message(), "Integer overflow");
    EXPECT_NE(failure.Address(), nullptr);
  }
}

class CheckedAddTest : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(CheckedAddTest, SumOrOverflow) { ExpectChecked(GetParam(), CheckedAdd); }

// 2147483647 + 1 and INT_MIN - 1 fall one past either end, while 2147483646 + 1 and -2147483647 -
// 1 land exactly on the ends. INT_MIN + INT_MAX gives -1: operands of opposite sign cannot
// overflow a sum.
INSTANTIATE_TEST_SUITE_P(Cases, CheckedAddTest,
                         ::testing::Values(ArithmeticCase{2147483647, 1, std::nullopt},
                                           ArithmeticCase{INT_MIN, -1, std::nullopt},
                                           ArithmeticCase{2147483646, 1, 2147483647},
                                           ArithmeticCase{-2147483647, -1, INT_MIN},
                                           ArithmeticCase{INT_MIN, INT_MAX, -1},
                                           ArithmeticCase{INT_MAX, INT_MAX, std::nullopt},
                                           ArithmeticCase{INT_MIN, INT_MIN, std::nullopt},
                                           ArithmeticCase{0, 0, 0}, ArithmeticCase{-3, 5, 2}));

class CheckedMultiplyTest : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(CheckedMultiplyTest, ProductOrOverflow) { ExpectChecked(GetParam(), CheckedMultiply); }

// 65536 * 32768 is 2^31, one more than INT_MAX, but with one negative operand it is INT_MIN and
// fits. INT_MIN * -1 would be 2^31 again and is tried in both operand orders. 46340 is the largest
// number whose square fits; 46341 squared is 2147488281, which is 4634 too many.
INSTANTIATE_TEST_SUITE_P(Cases, CheckedMultiplyTest,
                         ::testing::Values(ArithmeticCase{65536, 32768, std::nullopt},
                                           ArithmeticCase{-65536, 32768, INT_MIN},
                                           ArithmeticCase{-65536, -32768, std::nullopt},
                                           ArithmeticCase{INT_MIN, -1, std::nullopt},
                                           ArithmeticCase{-1, INT_MIN, std::nullopt},
                                           ArithmeticCase{INT_MIN, 1, INT_MIN},
                                           ArithmeticCase{INT_MAX, -1, -INT_MAX},
                                           ArithmeticCase{46340, 46340, 2147395600},
                                           ArithmeticCase{46341, 46341, std::nullopt},
                                           ArithmeticCase{-46341, 46341, std::nullopt},
                                           ArithmeticCase{0, INT_MIN, 0}));

// Both bounds belong to the range, even when they are equal. INT_MIN passes in the full range
// because the check only compares; a test by subtraction could overflow there.
TEST(CheckRangeTest, InsideTheBoundsTheValueComesBack) {
  EXPECT_EQ(CheckRange(127, -128, 127), 127);
  EXPECT_EQ(CheckRange(-128, -128, 127), -128);
  EXPECT_EQ(CheckRange(0, 0, 0), 0);
  EXPECT_EQ(CheckRange(INT_MIN, INT_MIN, INT_MAX), INT_MIN);
}

TEST(CheckRangeTest, OutsideTheBoundsItRaisesERangeError) {
  // 128 and -129 miss the range by one; the two extremes would expose a check that wraps around.
  for (int32_t value : {128, -129, INT_MAX, INT_MIN}) {
    try {
      CheckRange(value, -128, 127);
      ADD_FAILURE() << value << " passed";
    } catch (const ERangeError& failure) {
      EXPECT_STREQ(failure.ClassName(), "ERangeError");
      EXPECT_EQ(failure.Message(), "Range check error");
    }
  }
}

TEST(CheckIOTest, NothingPendingDoesNothing) {
  // Set here because the variable belongs to the thread, and an earlier test may have left a code
  // in it.
  PendingIOError = 0;
  EXPECT_NO_THROW(CheckIO());
  EXPECT_EQ(PendingIOError, 0);
}

struct IOCase {
  int32_t code;
  std::string message;
};

void PrintTo(const IOCase& c, std::ostream* out) { *out << c.code; }

class CheckIOTest : public ::testing::TestWithParam<IOCase> {};

TEST_P(CheckIOTest, RaisesEInOutErrorAndClearsTheCode) {
  const IOCase& c = GetParam();
  PendingIOError = c.code;
  try {
    CheckIO();
    ADD_FAILURE() << "no failure";
  } catch (const EInOutError& failure) {
    EXPECT_STREQ(failure.ClassName(), "EInOutError");
    EXPECT_EQ(failure.Message(), c.message);
    EXPECT_EQ(failure.ErrorCode, c.code);
  }
  // The code is cleared while the failure object is built, before the handler runs, so a later
  // CheckIO does not raise the same error again. The object keeps its own copy in ErrorCode.
  EXPECT_EQ(PendingIOError, 0);
}

// The first seven codes have texts of their own; the others fall back to the code in decimal.
// INT_MIN gives the longest fallback, 10 characters of prefix and 11 of number.
INSTANTIATE_TEST_SUITE_P(
    Codes, CheckIOTest,
    ::testing::Values(IOCase{2, "File not found"}, IOCase{3, "Invalid filename"},
                      IOCase{4, "Too many open files"}, IOCase{5, "File access denied"},
                      IOCase{100, "Read beyond end of file"}, IOCase{101, "Disk full"},
                      IOCase{106, "Invalid numeric input"}, IOCase{103, "I/O error 103"},
                      IOCase{32, "I/O error 32"}, IOCase{1117, "I/O error 1117"},
                      IOCase{-1, "I/O error -1"}, IOCase{INT_MIN, "I/O error -2147483648"},
                      IOCase{INT_MAX, "I/O error 2147483647"}));

// Two checks of one routine, of which `failing` fails: a routine in the
// shape that compilers like to shorten by sharing one call between both.
[[gnu::noinline]] void TwoChecks(int failing) {
  // With `failing` 1 this check raises and the second is never reached; with 2 it sees 0 and
  // passes, and the second raises. Both use code 2, so the two failures differ in nothing but
  // their address.
  PendingIOError = failing == 1 ? 2 : 0;
  CheckIO();
  PendingIOError = failing == 2 ? 2 : 0;
  CheckIO();
}

// Gives the address recorded in the failure, or null when neither check fails. The address is
// copied out because the failure object is gone once the handler ends.
const void* FailureAddress(int failing) {
  try {
    TwoChecks(failing);
  } catch (const EInOutError& failure) {
    return failure.Address();
  }
  return nullptr;
}

TEST(CheckIOTest, EachCheckOfARoutineFailsAtItsOwnAddress) {
  const void* first = FailureAddress(1);
  const void* second = FailureAddress(2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // If both checks shared one call to RaiseIOError, they would share its return address too, and
  // this would fail.
  EXPECT_NE(first, second);
  // A repeated run gives the same address, so the difference above comes from the place of the
  // check and not from the run.
  EXPECT_EQ(FailureAddress(1), first);
}

struct IndexCase {
  int32_t index;
  const char* class_name;
  const char* message;
};

void PrintTo(const IndexCase& c, std::ostream* out) { *out << c.index; }

class RaiseFailureTest : public ::testing::TestWithParam<IndexCase> {
 protected:
  // Indexes 1 and 2 raise copies of objects whose messages MakeStartupFailures sets, so it has to
  // run before the first case.
  static void SetUpTestSuite() { MakeStartupFailures(); }
};

TEST_P(RaiseFailureTest, ClassAndMessageOfTheIndex) {
  const IndexCase& c = GetParam();
  // The rows for 0, 24 and -1 build their text from the pending code; 0 makes it "I/O error 0"
  // whichever test ran before.
  PendingIOError = 0;
  // The address is only carried along and compared, so that of a local variable serves as well as
  // one in code.
  int marker = 0;
  try {
    // RaiseFailure is declared noreturn, so no ADD_FAILURE follows it.
    RaiseFailure(c.index, &marker);
  } catch (const Exception& failure) {
    EXPECT_STREQ(failure.ClassName(), c.class_name);
    EXPECT_EQ(failure.Message(), c.message);
    EXPECT_EQ(failure.Address(), &marker);
  }
}

// Raised by index alone, 11 and 22 keep the %p and %x of their table texts; only the path for
// system exceptions composes a text with real values. Indexes 15 to 20 share one class and differ
// by message alone.
INSTANTIATE_TEST_SUITE_P(
    IndexTable, RaiseFailureTest,
    ::testing::Values(IndexCase{1, "EOutOfMemory", "Out of memory"},
                      IndexCase{2, "EInvalidPointer", "Invalid pointer operation"},
                      IndexCase{3, "EDivByZero", "Division by zero"},
                      IndexCase{4, "ERangeError", "Range check error"},
                      IndexCase{5, "EIntOverflow", "Integer overflow"},
                      IndexCase{6, "EInvalidOp", "Invalid floating point operation"},
                      IndexCase{7, "EZeroDivide", "Floating point division by zero"},
                      IndexCase{8, "EOverflow", "Floating point overflow"},
                      IndexCase{9, "EUnderflow", "Floating point underflow"},
                      IndexCase{10, "EInvalidCast", "Invalid class typecast"},
                      IndexCase{11, "EAccessViolation",
                                "Access violation at address %p. %s of address %p"},
                      IndexCase{12, "EPrivilege", "Privileged instruction"},
                      IndexCase{13, "EControlC", "Control-C hit"},
                      IndexCase{14, "EStackOverflow", "Stack overflow"},
                      IndexCase{15, "EVariantError", "Invalid variant type conversion"},
                      IndexCase{16, "EVariantError", "Invalid variant operation"},
                      IndexCase{17, "EVariantError", "Variant method calls not supported"},
                      IndexCase{18, "EVariantError", "Error creating variant array"},
                      IndexCase{19, "EVariantError", "Variant is not an array"},
                      IndexCase{20, "EVariantError", "Variant array index out of bounds"},
                      IndexCase{21, "EAssertionFailed", "Assertion failed"},
                      IndexCase{22, "EExternalException", "External exception %x"},
                      IndexCase{23, "EIntfCastError", "Interface not supported"},
                      // Index 0 and anything outside the table: the pending I/O error.
                      IndexCase{0, "EInOutError", "I/O error 0"},
                      IndexCase{24, "EInOutError", "I/O error 0"},
                      IndexCase{-1, "EInOutError", "I/O error 0"}));

TEST(RaiseFailureIOTest, OutsideTheTableTheIOErrorIsBuiltFromThePendingCode) {
  for (int32_t index : {0, 24, -1, INT_MAX}) {
    // Set again in each round, because raising the failure clears it.
    PendingIOError = 5;
    try {
      RaiseFailure(index, nullptr);
    } catch (const EInOutError& failure) {
      EXPECT_EQ(failure.Message(), "File access denied") << index;
      EXPECT_EQ(failure.ErrorCode, 5) << index;
    }
    EXPECT_EQ(PendingIOError, 0) << index;
  }
}

TEST(FailureClassTest, IntegerAndMathFailuresShareTheirParents) {
  // Handlers are tried in order, so the one for Exception, the common base, must come last; placed
  // first it would catch the integer and math failures as well.
  auto family = [](int32_t index) {
    try {
      RaiseFailure(index, nullptr);
    } catch (const EIntError&) {
      return std::string("EIntError");
    } catch (const EMathError&) {
      return std::string("EMathError");
    } catch (const Exception&) {
      return std::string("Exception");
    }
    return std::string("none");
  };
  for (int32_t index : {3, 4, 5}) EXPECT_EQ(family(index), "EIntError") << index;
  for (int32_t index : {6, 7, 8, 9}) EXPECT_EQ(family(index), "EMathError") << index;
  // Only the class counts here, so index 1 gives the same answer whether or not the start-up
  // objects have been made.
  for (int32_t index : {1, 10, 11, 14, 22}) EXPECT_EQ(family(index), "Exception") << index;
}

}  // namespace
}  // namespace console
