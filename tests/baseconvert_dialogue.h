// The texts of baseconvert's dialogue, as the end-to-end tests of every
// build expect them, and the run of a dialogue through pipes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "tests/launch.h"

namespace e2e {

inline const std::string kFirstPrompt = "geef het grondtal : ";
inline const std::string kSecondPrompt = "geef het getal    : ";
inline const std::string kThirdPrompt = "in welk stelsel wilt u uitvoer (10 geadviseerd)? : ";
inline const std::string kDone = "het programma is klaar druk op enter om verder te gaan\r\n";

// The three prompts, each with the answer echoed and its line end.
inline std::string Dialogue(const std::string& source, const std::string& digits,
                            const std::string& target) {
  return kFirstPrompt + source + "\r\n" + kSecondPrompt + digits + "\r\n" + kThirdPrompt + target +
         "\r\n";
}

inline const std::string kWorkedResult = "1010 in het 2-tallig stelsel is 12 in het 8-tallig\r\n";

// baseconvert with `input` through a pipe.
inline Outcome Converse(const std::string& input) {
  Launch launch;
  launch.program = ProgramPath("baseconvert");
  launch.input = Stdin::Text(input);
  return Run(launch);
}

// The report's location, "SSSS:OOOO", or "" when `text` ends in no report of
// `error` with the given line end.
inline std::string ReportLocation(const std::string& text, int error, const std::string& line_end) {
  std::smatch match;
  std::regex report("Runtime error " + std::to_string(error) + " at ([0-9A-F]{4}:[0-9A-F]{4})\\." +
                    line_end + "$");
  return std::regex_search(text, match, report) ? match[1].str() : "";
}

// The end of a dialogue in which both bases read as 0 (no input, or none
// that can be read), so that the conversion divides by zero.
inline void ExpectZeroBases(const Outcome& outcome) {
  std::string shown = kFirstPrompt + kSecondPrompt + kThirdPrompt + " in het 0-tallig stelsel is ";
  EXPECT_EQ(outcome.out.substr(0, shown.size()), shown);
  EXPECT_NE(
      ReportLocation(outcome.out.substr(std::min(shown.size(), outcome.out.size())), 200, "\r\n"),
      "")
      << outcome.out;
  EXPECT_EQ(outcome.exit_code, 200);
  EXPECT_EQ(outcome.err, "");
}

}  // namespace e2e
