/*
 * Runs the whole dialogue against a console in memory and compares everything it shows. Converse
 * feeds the typed keys to one run and collects the screen, standard output, exit code and waits in
 * a Session. Dialogue builds the screen text expected up to the result line, with the echo of each
 * answer, and the tests add what should follow. Runs that fail are also matched against
 * ReportPattern, as their report goes to standard output and not to the screen.
 */
#include "baseconvert/base_converter.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "baseconvert/dos_console.h"
#include "baseconvert/memory_console.h"

namespace baseconvert {
namespace {

const std::string kFirstPrompt = "geef het grondtal : ";
const std::string kSecondPrompt = "geef het getal    : ";
const std::string kThirdPrompt = "in welk stelsel wilt u uitvoer (10 geadviseerd)? : ";
const std::string kDone = "het programma is klaar druk op enter om verder te gaan\r\n";

struct Session {
  std::string screen;
  std::string standard_output;
  // No run ends with -1, so it shows that ProgramEnd never came.
  int exit_code = -1;
  std::vector<MemoryConsole::Wait> waits;
};

Session Converse(const std::string& keys) {
  MemoryConsole console(keys);
  UseConsoleDevice(console);
  Session run;
  try {
    RunBaseConverter();
  } catch (const ProgramEnd& end) {
    run.exit_code = end.exit_code;
  }
  // Copied out because the console lives only as long as this call.
  run.screen = console.screen;
  run.standard_output = console.standard_output;
  run.waits = console.waits;
  return run;
}

// The screen up to the result line, for answers typed on lines of their own.
std::string Dialogue(const std::string& source, const std::string& digits,
                     const std::string& target) {
  return kFirstPrompt + source + "\r\n" + kSecondPrompt + digits + "\r\n" + kThirdPrompt + target +
         "\r\n";
}

TEST(BaseConverterTest, WorkedExample) {
  // Enter arrives as CR LF here and as LF alone in the other tests; the echo is the same. The last
  // line end on the screen is the echo of the closing Enter, after kDone.
  Session run = Converse("2\r\n1010\r\n8\r\n\r\n");
  EXPECT_EQ(run.screen, Dialogue("2", "1010", "8") +
                            "1010 in het 2-tallig stelsel is 12 in het 8-tallig\r\n" + kDone +
                            "\r\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.standard_output, "");
  // The one-second wait comes right after the first answer.
  ASSERT_EQ(run.waits.size(), 1u);
  EXPECT_EQ(run.waits[0].milliseconds, 1000u);
  // The screen held only the first prompt and its echoed answer when the wait began, so the second
  // prompt was not out yet.
  EXPECT_EQ(run.waits[0].screen_length, (kFirstPrompt + "2\r\n").size());
}

TEST(BaseConverterTest, ResultLines) {
  struct Case {
    std::string source, digits, target;
    std::string line;
  } cases[] = {
      {"2", "101", "10", "101 in het 2-tallig stelsel is 5 in het 10-tallig"},
      {"10", "255", "16", "255 in het 10-tallig stelsel is ?? in het 16-tallig"},
      // "F" counts 22, and digits above the base are taken as they come.
      {"16", "FF", "10", "FF in het 16-tallig stelsel is 374 in het 10-tallig"},
      {"2", "19", "10", "19 in het 2-tallig stelsel is 11 in het 10-tallig"},
      {"10", "", "10", " in het 10-tallig stelsel is 0 in het 10-tallig"},
      {"10", " 12", "10", " 12 in het 10-tallig stelsel is /+(( in het 10-tallig"},
      {"10", "-5", "10", "-5 in het 10-tallig stelsel is .+ in het 10-tallig"},
      {"10", "99999999999", "10",
       "99999999999 in het 10-tallig stelsel is 1215752191 in het 10-tallig"},
      {"10", "4294967295", "10", "4294967295 in het 10-tallig stelsel is / in het 10-tallig"},
      {"10", "12", "266", "12 in het 10-tallig stelsel is 12 in het 266-tallig"},
      {"10", "300", "-2", "300 in het 10-tallig stelsel is 1^ in het -2-tallig"},
      {"65546", "12", "10", "12 in het 10-tallig stelsel is 12 in het 10-tallig"},
      {"40000", "", "$10", " in het -25536-tallig stelsel is 0 in het 16-tallig"},
      {"10", "0", "1", "0 in het 10-tallig stelsel is 0 in het 1-tallig"},
  };
  // Some results traced: " 12" is -16 * 100 + 10 + 2 = -1588, whose remainders -8, -8, -5, -1
  // become codes 40, 40, 43, 47, read backwards as "/+((". 4294967295 wraps to -1, code 47, "/".
  // Target -2 has low 8 bits 254, and 300 is 1 * 254 + 46, so the second digit has code 94, "^".
  for (const Case& c : cases) {
    Session run = Converse(c.source + "\n" + c.digits + "\n" + c.target + "\n\n");
    std::string answers = Dialogue(c.source, c.digits, c.target);
    EXPECT_EQ(run.screen, answers + c.line + "\r\n" + kDone + "\r\n") << c.line;
    EXPECT_EQ(run.exit_code, 0) << c.line;
  }
}

// The segment and offset change with the build, so any four hex digits pass. Used with
// regex_match, the pattern must cover all of standard output.
std::string ReportPattern(int number) {
  return "Runtime error " + std::to_string(number) + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n";
}

TEST(BaseConverterTest, NoNumberAtTheFirstPromptStopsBeforeTheWait) {
  // The failed read leaves error 106 pending, and the CheckIO after it ends the run before the
  // wait.
  Session run = Converse("abc\n1010\n8\n");
  EXPECT_EQ(run.screen, kFirstPrompt + "abc\r\n");
  EXPECT_TRUE(run.waits.empty());
  EXPECT_TRUE(std::regex_match(run.standard_output, std::regex(ReportPattern(106))));
  EXPECT_EQ(run.exit_code, 106);
}

TEST(BaseConverterTest, NoNumberAtTheThirdPrompt) {
  // One stray character spoils the whole token: "8x" is not read as 8.
  Session run = Converse("2\n1010\n8x\n");
  EXPECT_EQ(run.screen, Dialogue("2", "1010", "8x"));
  EXPECT_TRUE(std::regex_match(run.standard_output, std::regex(ReportPattern(106))));
  EXPECT_EQ(run.exit_code, 106);
}

TEST(BaseConverterTest, TargetBasesThatStopTheConversion) {
  struct Case {
    std::string target;
    int error;
  } cases[] = {{"0", 200}, {"256", 200}, {"-256", 200}, {"1", 201}, {"257", 201}, {"-255", 201}};
  // Only the low 8 bits of the target reach the conversion: 256 and -256 give 0, a division by
  // zero, while 257 and -255 give 1, which is out of range for the value 5.
  for (const Case& c : cases) {
    Session run = Converse("10\n5\n" + c.target + "\n\n");
    // The first four items of the result line come before the report.
    EXPECT_EQ(run.screen, Dialogue("10", "5", c.target) + "5 in het 10-tallig stelsel is ")
        << c.target;
    EXPECT_TRUE(std::regex_match(run.standard_output, std::regex(ReportPattern(c.error))))
        << c.target;
    EXPECT_EQ(run.exit_code, c.error) << c.target;
  }
}

TEST(BaseConverterTest, EndOfKeysAfterTheAnswers) {
  // The unfinished "8" counts as entered. The final SkipLine then finds no keys and returns
  // without an echo, so no line end follows kDone.
  Session run = Converse("2\n1010\n8");
  EXPECT_EQ(run.screen, Dialogue("2", "1010", "8") +
                            "1010 in het 2-tallig stelsel is 12 in het 8-tallig\r\n" + kDone);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(BaseConverterTest, ARunStartsFromZero) {
  // The program's variables outlast a run within one process; the empty number in the second run
  // must give 0, with nothing left of 999.
  Converse("10\n999\n10\n\n");
  Session run = Converse("10\n\n10\n\n");
  EXPECT_EQ(run.screen, Dialogue("10", "", "10") +
                            " in het 10-tallig stelsel is 0 in het 10-tallig\r\n" + kDone + "\r\n");
}

}  // namespace
}  // namespace baseconvert
