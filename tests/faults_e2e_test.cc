// Processor faults end a program with the failure report and exit code 1,
// like any failed check, after the output written before them: on every
// system, with the program's own file named in the report.
#include <gtest/gtest.h>

#include <string>

#include "tests/fault_cases.h"
#include "tests/launch.h"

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
                         testing::ValuesIn(e2e::FaultCases(e2e::ProgramFilePattern("fault_trigger"),
                                                           PROCESSOR)),
                         [](const testing::TestParamInfo<FaultCase>& param_info) {
                           return e2e::FaultCaseName(param_info.param);
                         });

}  // namespace
