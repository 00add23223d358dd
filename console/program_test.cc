/*
 * Runs AnswerFor on a table of command lines and compares each result with what HelpText or
 * VersionText gives for the same texts, or with an empty answer.
 */
#include "console/program.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace console {
namespace {

TEST(AnswerForTest, OnlyTheOneArgumentHelpOrVersion) {
  const AboutTexts about{"program", "What it does.\n", "Exit status: 0.\n"};
  // Kept in named strings because the table's answers are views into them, read until the loop
  // ends.
  const std::string help = HelpText(about);
  const std::string version = VersionText(about);
  struct Case {
    std::vector<const char*> args;  // after the program name
    std::string_view answer;
  } cases[] = {
      {{"--help"}, help},
      {{"--version"}, version},
      {{}, ""},
      {{"--help", "--version"}, ""},
      {{"--version", "extra"}, ""},
      {{"-h"}, ""},
      {{"--helpx"}, ""},
      {{"--HELP"}, ""},
      {{"-help"}, ""},
      {{"--help="}, ""},
      {{""}, ""},
      {{"foo"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"program"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The closing null pointer, as in main's argv, is left out of argc: for --help alone the
    // vector holds 3 entries and argc is 2.
    argv.push_back(nullptr);
    EXPECT_EQ(AnswerFor(static_cast<int>(argv.size()) - 1, argv.data(), about), c.answer)
        << argv.size() - 2 << " arguments, the first " << (c.args.empty() ? "none" : c.args[0]);
  }
}

}  // namespace
}  // namespace console
