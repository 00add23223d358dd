// Failure reports that stand on what only POSIX systems have: the program's
// own file under /proc, and a device that is always full.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "console/failure_report.h"
#include "console/failures.h"
#include "console/text_channel.h"
#include "tests/support/captured_console_output.h"

namespace console {
namespace {

__attribute__((noinline)) const void* HereInCode() { return __builtin_return_address(0); }

TEST(LocateAddressTest, CodeOfThisProgramIsInItsModule) {
  const void* first = HereInCode();
  const void* second = HereInCode();
  char module_name[261];
  uint32_t first_offset = 0;
  uint32_t second_offset = 0;
  LocateAddress(first, module_name, &first_offset);
  EXPECT_STREQ(module_name, "console_test");
  LocateAddress(second, module_name, &second_offset);
  EXPECT_STREQ(module_name, "console_test");
  // Offsets are taken from one load address, and lie within the program file.
  EXPECT_EQ(static_cast<intptr_t>(second_offset) - static_cast<intptr_t>(first_offset),
            reinterpret_cast<intptr_t>(second) - reinterpret_cast<intptr_t>(first));
  EXPECT_GT(first_offset, 0u);
  EXPECT_LT(first_offset, std::filesystem::file_size("/proc/self/exe"));
}

TEST(WriteFailureReportTest, AFailedReportLeavesNothingPending) {
  {
    test_support::CapturedConsoleOutput output("/dev/full");
    ASSERT_TRUE(output.ok());
    EIntOverflow failure(FailureMessage(kFailureIntOverflow));
    EXPECT_NO_THROW(WriteFailureReport(failure));
  }
  EXPECT_EQ(PendingIOError, 0);
}

}  // namespace
}  // namespace console
