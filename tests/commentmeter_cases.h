// commentmeter as its end-to-end tests run it: in a folder of their own,
// with the answers as input, and the texts they expect.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/launch.h"
#include "tests/support/temp_dir.h"

namespace e2e::commentmeter {

inline const std::string kPrompt = "welk programma is te beoordelen : ";

inline std::string Report(const std::string& total, const std::string& comment,
                          const std::string& share) {
  return total + " karakters in totaal\r\n" + comment + " karakters commentaar\r\n" + share +
         "% commentaar\r\n";
}

// The two lines of a failure report, with the offset left open.
inline std::string FailurePattern(const std::string& class_name, const std::string& message) {
  return "Exception " + class_name + " in module " + e2e::ProgramFilePattern("commentmeter") +
         " at [0-9A-F]{8}\\.\n" + message + "\\.\r\n";
}

inline Launch InFolder(const test_support::TempDir& dir, const std::string& input) {
  Launch launch;
  launch.program = e2e::ProgramPath("commentmeter");
  launch.cwd = dir.path();
  launch.input = Stdin::Text(input);
  return launch;
}

inline Outcome Measure(const test_support::TempDir& dir, const std::string& input) {
  Outcome outcome = e2e::Run(InFolder(dir, input));
  EXPECT_EQ(outcome.err, "");
  return outcome;
}

inline void ExpectFailure(const Outcome& outcome, const std::string& before,
                          const std::string& class_name, const std::string& message) {
  EXPECT_TRUE(
      std::regex_match(outcome.out, std::regex(before + FailurePattern(class_name, message))))
      << outcome.out;
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err, "");
}

}  // namespace e2e::commentmeter
