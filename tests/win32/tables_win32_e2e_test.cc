// numbertables.exe and primefactors.exe run for real: their whole output
// through pipes and files, byte for byte the same as the Linux build gives.
#include <gtest/gtest.h>

#include <regex>

#include "tests/win32/process_win32.h"

namespace {

using e2e::DataFile;
using e2e::Launch;
using e2e::Outcome;

TEST(NumbertablesWin32Test, PrintsThe127Lines) {
  Launch launch;
  launch.program = e2e::ProgramPath("numbertables");
  launch.input = e2e::Stdin::Text("\r\n\r\n\r\n");
  Outcome outcome = e2e::Run(launch);
  std::string expected = DataFile("numbertables_expected.txt");
  EXPECT_EQ(outcome.out, expected);
  size_t lines = 0;
  for (size_t at = 0; (at = outcome.out.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 127u);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.err, "");
}

TEST(NumbertablesWin32Test, RedirectedOutputToAFileIsComplete) {
  test_support::TempDir dir;
  Launch launch;
  launch.program = e2e::ProgramPath("numbertables");
  launch.output = e2e::Stdout::File(dir.File("out.txt"));
  Outcome outcome = e2e::Run(launch);
  EXPECT_EQ(dir.Read("out.txt"), DataFile("numbertables_expected.txt"));
  EXPECT_EQ(outcome.exit_code, 0);
}

// The input and its output were taken from the Linux build, whose own
// end-to-end test checks the same pair.
TEST(PrimefactorsWin32Test, AgreesWithTheLinuxBuild) {
  test_support::TempDir dir;
  dir.Write("in.txt", DataFile("primefactors_input.txt"));
  Launch launch;
  launch.program = e2e::ProgramPath("primefactors");
  launch.input = e2e::Stdin::File(dir.File("in.txt"));
  Outcome outcome = e2e::Run(launch);
  EXPECT_EQ(outcome.out, DataFile("primefactors_expected.txt"));
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.err, "");
}

TEST(PrimefactorsWin32Test, ABadNumberEndsWithTheReport) {
  Launch launch;
  launch.program = e2e::ProgramPath("primefactors");
  launch.input = e2e::Stdin::Text("12\r\n12abc\r\n");
  Outcome outcome = e2e::Run(launch);
  EXPECT_TRUE(std::regex_match(
      outcome.out, std::regex("Type nu a in :  2 2 3\r\nType nu a in : Exception EInOutError in "
                              "module primefactors\\.exe at [0-9A-F]{8}\\.\nInvalid numeric "
                              "input\\.\r\n")))
      << outcome.out;
  EXPECT_EQ(outcome.exit_code, 1);
}

}  // namespace
