// Processor faults under Windows: each structured exception ends the program
// with the same report lines as on Linux, apart from the module's name (the
// .exe) and the offset, and with exit code 1.
#include <gtest/gtest.h>

#include "tests/fault_cases.h"
#include "tests/win32/process_win32.h"

namespace {

using e2e::FaultCase;

class FaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, EndsWithReportAndExitCodeOne) {
  const FaultCase& c = GetParam();
  e2e::Launch launch;
  launch.program = e2e::ProgramPath("fault_trigger");
  launch.args = {c.fault};
  e2e::ExpectFaultReport(c, e2e::Run(launch));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest,
                         testing::ValuesIn(e2e::FaultCases("fault_trigger\\.exe")),
                         [](const testing::TestParamInfo<FaultCase>& param_info) {
                           return e2e::FaultCaseName(param_info.param);
                         });

}  // namespace
