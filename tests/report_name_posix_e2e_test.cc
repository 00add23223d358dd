// The report names the program by the file that it was started from, and
// places the failure in it, whatever happens to that file while the program
// runs: a package upgrade deletes or replaces a program in use, a user
// renames it. The programs run from copies in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/launch.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

// How the copy is started.
enum class Start {
  kByPath,          // its full path
  kRelative,        // "./<file>" from its folder
  kByLink,          // a symbolic link "alias" to it
  kFromDescriptor,  // fexecve on an open descriptor: no name at all
};

// What happens to the started path once the program waits for input.
enum class Change { kNone, kDelete, kRename, kReplace };

void CopyProgram(const std::string& program, const TempDir& dir, const std::string& file) {
  std::filesystem::copy_file(e2e::ProgramPath(program), dir.File(file));
  chmod(dir.File(file).c_str(), 0755);
}

void ChangeFile(const TempDir& dir, const std::string& path, Change change) {
  switch (change) {
    case Change::kNone:
      return;
    case Change::kDelete:
      ASSERT_EQ(unlink(path.c_str()), 0);
      return;
    case Change::kRename:
      ASSERT_EQ(rename(path.c_str(), dir.File("renamed").c_str()), 0);
      return;
    case Change::kReplace:
      // As an upgrade does: a new file renamed over the old one.
      dir.Write("new", "#!/bin/sh\n");
      ASSERT_EQ(rename(dir.File("new").c_str(), path.c_str()), 0);
      return;
  }
}

// Runs the copy `file` of `program` in a folder of its own as `start` says,
// changes the started file as asked once the program waits for its input,
// then types `input`. Nothing of the test's environment reaches it.
e2e::Outcome RunCopy(const std::string& program, const std::string& file, Start start,
                     Change change, const std::string& input) {
  TempDir dir;
  CopyProgram(program, dir, file);
  e2e::Launch launch;
  launch.program = dir.File(file);
  launch.cwd = dir.path();
  launch.built_copy = true;
  launch.empty_environment = true;
  if (start == Start::kRelative) launch.program = "./" + file;
  if (start == Start::kByLink) {
    launch.program = dir.File("alias");
    EXPECT_EQ(symlink(dir.File(file).c_str(), launch.program.c_str()), 0);
  }
  launch.from_descriptor = start == Start::kFromDescriptor;
  e2e::Running running(launch);
  EXPECT_TRUE(running.WaitUntilBlocked());
  ChangeFile(dir, dir.File(start == Start::kByLink ? "alias" : file), change);
  running.Write(input);
  return running.Finish();
}

const std::string kPrompt = "Type nu a in : ";
const std::string kInput = "abc\r\n";

// The offset of primefactors' report of a token that is no number, from a
// run in which nothing happens to its file.
std::string NumericInputOffset() {
  e2e::Outcome outcome = RunCopy("primefactors", "factors", Start::kByPath, Change::kNone, kInput);
  std::smatch match;
  std::regex report(kPrompt +
                    "Exception EInOutError in module factors at ([0-9A-F]{8})\\.\n"
                    "Invalid numeric input\\.\r\n");
  EXPECT_TRUE(std::regex_match(outcome.out, match, report)) << outcome.out;
  return match.size() > 1 ? match[1].str() : "";
}

struct NameCase {
  const char* title;
  std::string file;
  Start start;
  Change change;
  std::string reported;  // the module's name in the report
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.title; }

class ReportNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ReportNameTest, NamesTheFileTheProgramStartedFrom) {
  const NameCase& c = GetParam();
  static const std::string offset = NumericInputOffset();
  ASSERT_NE(offset, "");
  e2e::Outcome outcome = RunCopy("primefactors", c.file, c.start, c.change, kInput);
  EXPECT_EQ(outcome.out, kPrompt + "Exception EInOutError in module " + c.reported + " at " +
                             offset + ".\nInvalid numeric input.\r\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_code, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ReportNameTest,
    testing::Values(
        NameCase{"deleted", "factors", Start::kByPath, Change::kDelete, "factors"},
        NameCase{"renamed", "factors", Start::kByPath, Change::kRename, "factors"},
        NameCase{"replaced", "factors", Start::kByPath, Change::kReplace, "factors"},
        NameCase{"relative_path_deleted", "factors", Start::kRelative, Change::kDelete, "factors"},
        // The name it was started by, not the name of the file behind it.
        NameCase{"link_deleted", "factors", Start::kByLink, Change::kDelete, "alias"},
        NameCase{"link_replaced", "factors", Start::kByLink, Change::kReplace, "alias"},
        // No name was given: the file's own.
        NameCase{"from_descriptor", "factors", Start::kFromDescriptor, Change::kNone, "factors"},
        // Bytes that would drive a terminal (C0, C1 and DEL) show as "?".
        NameCase{"control_bytes", "f\x1b[2J\x07\x9b\x7f\tx", Start::kByPath, Change::kDelete,
                 "f?[2J????x"},
        // The longest name a folder takes fits whole.
        NameCase{"longest_name", std::string(255, 'n'), Start::kByPath, Change::kDelete,
                 std::string(255, 'n')}),
    [](const testing::TestParamInfo<NameCase>& param_info) { return param_info.param.title; });

// baseconvert places its failure from its own start in memory, which no
// change to the file can move.
TEST(ReportNameTest, BaseconvertPlacesTheFailureAsIfNothingHappened) {
  const std::string input = "x\r\n";
  e2e::Outcome usual = RunCopy("baseconvert", "convert", Start::kByPath, Change::kNone, input);
  ASSERT_TRUE(std::regex_search(usual.out, std::regex("Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}"
                                                      "\\.\r\n$")))
      << usual.out;
  EXPECT_EQ(usual.exit_code, 106);
  for (Change change : {Change::kDelete, Change::kRename, Change::kReplace}) {
    SCOPED_TRACE(static_cast<int>(change));
    e2e::Outcome changed = RunCopy("baseconvert", "convert", Start::kByPath, change, input);
    EXPECT_EQ(changed.out, usual.out);
    EXPECT_EQ(changed.err, "");
    EXPECT_EQ(changed.exit_code, 106);
  }
}

}  // namespace
