/*
 * Checks the report in three stages: the composed text, the location of an address, and the bytes
 * that reach standard output. The text cases use made-up modules and offsets, so their results are
 * fixed; the output test uses a real code address and has to work out the expected offset at run
 * time.
 */
#include "console/failure_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/failures.h"
#include "console/text_channel.h"
#include "tests/support/captured_console_output.h"

namespace console {
namespace {

// Kept out of line so that the return address lies in the calling test, a real code address within
// this program's module.
__attribute__((noinline)) const void* HereInCode() { return __builtin_return_address(0); }

// The name that the system gives this program's own file.
#ifdef _WIN32
constexpr char kOwnModule[] = "console_test.exe";
#else
constexpr char kOwnModule[] = "console_test";
#endif

struct ReportCase {
  const char* name;
  std::string class_name;
  std::string module_name;
  uint32_t offset;
  std::string message;
  std::string expected;
};

void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

class ComposeFailureReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ComposeFailureReportTest, Text) {
  const ReportCase& c = GetParam();
  char out[kMaxReport];
  int length = ComposeFailureReport(c.class_name, c.module_name, c.offset, c.message, out);
  // The length delimits the text, since ComposeFailureReport writes no terminating byte.
  EXPECT_EQ(std::string(out, static_cast<size_t>(length)), c.expected);
}

// Offsets are padded to eight digits, 0x4A3 becoming 000004A3. A period is added unless the
// message ends with one; an empty message gets none, and its report stops after the first line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeFailureReportTest,
    ::testing::Values(
        ReportCase{
            "overflow", "EIntOverflow", "numbertables.exe", 0x7A2C, "Integer overflow",
            "Exception EIntOverflow in module numbertables.exe at 00007A2C.\nInteger overflow."},
        ReportCase{"leading zeros", "EInOutError", "commentmeter", 0x4A3, "File not found",
                   "Exception EInOutError in module commentmeter at 000004A3.\nFile not found."},
        ReportCase{"upper-case digits", "EAccessViolation", "libc.so.6", 0xDEADBEEF, "x",
                   "Exception EAccessViolation in module libc.so.6 at DEADBEEF.\nx."},
        ReportCase{
            "offset zero", "EInvalidOp", "m", 0, "Invalid floating point operation",
            "Exception EInvalidOp in module m at 00000000.\nInvalid floating point operation."},
        ReportCase{"message with its own period", "Exception", "m", 1, "Done.",
                   "Exception Exception in module m at 00000001.\nDone."},
        ReportCase{"period inside the message", "Exception", "m", 1, "a.b",
                   "Exception Exception in module m at 00000001.\na.b."},
        ReportCase{"message of one period", "Exception", "m", 1, ".",
                   "Exception Exception in module m at 00000001.\n."},
        ReportCase{"empty message", "EIntOverflow", "m", 0x10, "",
                   "Exception EIntOverflow in module m at 00000010.\n"}));

TEST(ComposeFailureReportCutTest, TextIsCutAfter1024Characters) {
  const std::string head = "Exception EConvertError in module m at 00000001.\n";
  char out[kMaxReport];
  // Exactly 1024 characters before the suffix: the period is cut off.
  std::string message(static_cast<size_t>(kMaxReport) - head.size(), 'x');
  // The head has 49 characters, so the message fills the remaining 975 and the closing period
  // finds no room.
  int length = ComposeFailureReport("EConvertError", "m", 1, message, out);
  ASSERT_EQ(length, 1024);
  EXPECT_EQ(std::string(out, 1024), head + message);

  // Here the cut falls inside the message: 975 of its 3000 characters are kept.
  std::string long_message(3000, 'y');
  length = ComposeFailureReport("EConvertError", "m", 1, long_message, out);
  ASSERT_EQ(length, 1024);
  EXPECT_EQ(std::string(out, 1024), (head + long_message).substr(0, 1024));
}

TEST(LocateAddressTest, AddressOutsideAnyModule) {
  char module_name[261];
  // Starts at 1, so the 0 expected below must have been written by the call.
  uint32_t offset = 1;
  LocateAddress(nullptr, module_name, &offset);
  EXPECT_EQ(offset, 0u);
  // Nothing is mapped this low: the program's own file, less 4096.
  LocateAddress(reinterpret_cast<const void*>(uintptr_t{0x5000}), module_name, &offset);
  EXPECT_EQ(offset, 0x4000u);
}

TEST(WriteFailureReportTest, TwoLinesOnStandardOutput) {
  const void* report_address = HereInCode();
  test_support::CapturedConsoleOutput output;
  ASSERT_TRUE(output.ok());
  // Text already on the line shows that the report continues it and does not start a new line
  // first.
  WriteText(StandardOutput(), "partial ");
  EIntOverflow failure(FailureMessage(kFailureIntOverflow));
  // The failure is never thrown here, so its address is set by hand.
  failure.SetAddress(report_address);
  WriteFailureReport(failure);
  std::string written = output.Text();
  char module_name[261];
  uint32_t offset = 0;
  // Only the offset is used from this call; the module name is compared with kOwnModule, which
  // does not depend on LocateAddress.
  LocateAddress(report_address, module_name, &offset);
  char hex[16];
  // snprintf makes the expected digits independently of the layer's own FormatHex.
  std::snprintf(hex, sizeof hex, "%08X", offset);
  // The break inside the report is a plain "\n" from ComposeFailureReport, while the final "\r\n"
  // comes from WriteLineEnd.
  EXPECT_EQ(written, std::string("partial Exception EIntOverflow in module ") + kOwnModule +
                         " at " + hex + ".\nInteger overflow.\r\n");
  EXPECT_EQ(PendingIOError, 0);
}

}  // namespace
}  // namespace console
