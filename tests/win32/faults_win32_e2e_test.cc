// Processor faults under Windows: each structured exception ends the program
// with the same report lines as on Linux, apart from the module's name (the
// .exe) and the offset, and with exit code 1.
#include <gtest/gtest.h>

#include <regex>

#include "tests/win32/process_win32.h"

namespace {

struct FaultCase {
  const char* fault;
  const char* class_name;
  const char* message;  // a regular expression for the second line
  const char* module = "fault_trigger\\.exe";
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.fault; }

class FaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, EndsWithReportAndExitCodeOne) {
  const FaultCase& c = GetParam();
  e2e::Launch launch;
  launch.program = e2e::ProgramPath("fault_trigger");
  launch.args = {c.fault};
  e2e::Outcome outcome = e2e::Run(launch);
  std::regex expected(std::string("before\r\nException ") + c.class_name + " in module " +
                      c.module + " at [0-9A-F]{8}\\.\n" + c.message + "\r\n");
  EXPECT_TRUE(std::regex_match(outcome.out, expected)) << outcome.out;
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    testing::Values(
        FaultCase{"intdiv", "EDivByZero", "Division by zero\\."},
        FaultCase{"zero-by-zero", "EInvalidOp", "Invalid floating point operation\\."},
        FaultCase{"one-by-zero", "EZeroDivide", "Floating point division by zero\\."},
        FaultCase{"real-overflow", "EOverflow", "Floating point overflow\\."},
        FaultCase{"read", "EAccessViolation",
                  "Access violation at address [0-9A-F]{8,16} in module 'fault_trigger\\.exe'\\. "
                  "Read of address 00000010\\."},
        FaultCase{"write", "EAccessViolation",
                  "Access violation at address [0-9A-F]{8,16} in module 'fault_trigger\\.exe'\\. "
                  "Write of address 00000010\\."},
        FaultCase{"stack", "EStackOverflow", "Stack overflow\\."},
        FaultCase{"overflow", "EIntOverflow", "Integer overflow\\."},
        // The program's own raise() and abort() are its own faults; they
        // arrive from the C library.
        FaultCase{"terminate", "EExternalException", "External exception C0000409\\.", "[^ ]+"},
        FaultCase{"raise-segv", "EAccessViolation",
                  "Access violation at address [0-9A-F]{8,16}( in module '[^']+')?\\. "
                  "Read of address [0-9A-F]{8,16}\\.",
                  "[^ ]+"}),
    [](const testing::TestParamInfo<FaultCase>& param_info) {
      std::string name = param_info.param.fault;
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

}  // namespace
