// HelpText and VersionText of the console layer and of baseconvert's DOS
// console, one table through both: the usage line, the program's own lines,
// the options every program shares, where the manual is, and the version,
// copyright and licence lines.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "baseconvert/dos_console.h"
#include "console/program.h"
#include "tests/version_text.h"

namespace {

// Where each system keeps the manual: installed on Linux, beside the
// programs in the Windows package.
#ifdef _WIN32
#define MANUAL(name) "More: manual\\" name ".txt\n"
#else
#define MANUAL(name) "More: man " name "\n"
#endif

#define OPTIONS                                                        \
  "Options, only as the one argument (other arguments are ignored):\n" \
  "  --help       print this help and exit\n"                          \
  "  --version    print the version and exit\n"

struct AboutCase {
  const char* label;
  std::string_view name;
  std::string_view description;
  std::string_view exit_status;
  std::string help;
};

void PrintTo(const AboutCase& c, std::ostream* out) { *out << c.label; }

const AboutCase kAbout[] = {
    {"one_line_each", "tool", "Does one thing.\n", "Exit status: 0.\n",
     "Usage: tool [--help | --version]\n"
     "Does one thing.\n"
     "\n" OPTIONS "\n"
     "Exit status: 0.\n"
     "\n" MANUAL("tool")},
    {"several_lines", "x", "First line.\nSecond line.\n", "0  done\n1  failed\n",
     "Usage: x [--help | --version]\n"
     "First line.\nSecond line.\n"
     "\n" OPTIONS "\n"
     "0  done\n1  failed\n"
     "\n" MANUAL("x")},
    // Nothing of the program's own: the shared lines stand as they are.
    {"empty", "p", "", "",
     "Usage: p [--help | --version]\n"
     "\n" OPTIONS "\n"
     "\n" MANUAL("p")},
};

class AboutTextsTwinsTest : public testing::TestWithParam<AboutCase> {};

TEST_P(AboutTextsTwinsTest, ConsoleLayer) {
  const AboutCase& c = GetParam();
  console::AboutTexts about{c.name, c.description, c.exit_status};
  EXPECT_EQ(console::HelpText(about), c.help);
  EXPECT_EQ(console::VersionText(about), test_texts::VersionText(c.name));
}

TEST_P(AboutTextsTwinsTest, Baseconvert) {
  const AboutCase& c = GetParam();
  baseconvert::AboutTexts about{c.name, c.description, c.exit_status};
  EXPECT_EQ(baseconvert::HelpText(about), c.help);
  EXPECT_EQ(baseconvert::VersionText(about), test_texts::VersionText(c.name));
}

INSTANTIATE_TEST_SUITE_P(Texts, AboutTextsTwinsTest, testing::ValuesIn(kAbout),
                         [](const testing::TestParamInfo<AboutCase>& param_info) {
                           return std::string(param_info.param.label);
                         });

}  // namespace
