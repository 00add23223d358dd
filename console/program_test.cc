/*
 * Checks AnswerFor against a table of command lines: the two that have an answer, then near misses
 * that must give empty text.
 */
#include "console/program.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace console {
namespace {

TEST(AnswerForTest, OnlyTheOneArgumentHelpOrVersion) {
  const AboutTexts about{"the help\n", "the version\n"};
  struct Case {
    std::vector<const char*> args;  // after the program name
    std::string_view answer;
  } cases[] = {
      {{"--help"}, about.help},
      {{"--version"}, about.version},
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
    // Built as main receives it, name first and null last. The null is not counted in argc: for
    // --help alone the vector holds three entries and argc is 2.
    std::vector<const char*> argv = {"program"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(nullptr);
    EXPECT_EQ(AnswerFor(static_cast<int>(argv.size()) - 1, argv.data(), about), c.answer)
        << argv.size() - 2 << " arguments, the first " << (c.args.empty() ? "none" : c.args[0]);
  }
}

}  // namespace
}  // namespace console
