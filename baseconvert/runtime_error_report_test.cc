#include "baseconvert/runtime_error_report.h"

#include <gtest/gtest.h>

namespace baseconvert {
namespace {

TEST(RuntimeErrorReportTest, Format) {
  EXPECT_EQ(RuntimeErrorReport(106, 0x0000, 0x1A2B), "Runtime error 106 at 0000:1A2B.\r\n");
  EXPECT_EQ(RuntimeErrorReport(7, 0xFFFF, 0x00C0), "Runtime error 007 at FFFF:00C0.\r\n");
  // Only the low 8 bits of the number are written.
  EXPECT_EQ(RuntimeErrorReport(300, 1, 2), "Runtime error 044 at 0001:0002.\r\n");
}

}  // namespace
}  // namespace baseconvert
