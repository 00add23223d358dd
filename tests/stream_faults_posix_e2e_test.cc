// Faults of the standard streams, tried on all four programs run for real:
// standard output on a full device, closed, a pipe whose reader stops after
// 10 bytes, and a file; standard input closed, empty and a folder. Each case
// states the whole outcome: the exit code, what the reader of standard output
// receives, and the files in the working folder afterwards. Standard error
// stays empty, and no case ends by a signal (the harness kills a program that
// hangs, which shows as one).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>

#include "tests/process_posix.h"
#include "tests/support/read_all.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::Launch;
using e2e::Outcome;
using e2e::Stdin;
using e2e::Stdout;
using test_support::TempDir;
// File name and contents.
using Files = std::map<std::string, std::string>;

enum class Out { kPipe, kFullDevice, kClosed, kReaderStops, kFile };
// How much the reader takes before it stops, as `head -c 10` does.
constexpr size_t kTaken = 10;
enum class In { kPipe, kClosed, kFolder };

struct Case {
  std::string name;  // begins with the program's name and "_"
  Out out = Out::kPipe;
  In in = In::kPipe;
  // Written to standard input, which then ends; with Out::kReaderStops only
  // what comes before the reader stops.
  std::string input = {};
  // Out::kReaderStops: written once the reader has stopped.
  std::string input_after = {};
  Files before = {};  // the working folder at the start
  int exit_code = 0;
  // What the reader of standard output receives, report locations masked;
  // nothing when it is a full device or closed.
  std::string shown = {};
  Files after = {};  // the working folder at the end
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The report locations depend on the build; everything else is fixed.
std::string Masked(std::string text) {
  text = std::regex_replace(text, std::regex(" at [0-9A-F]{8}\\.\n"), " at XXXXXXXX.\n");
  return std::regex_replace(text,
                            std::regex("(Runtime error [0-9]{3}) at [0-9A-F]{4}:[0-9A-F]{4}\\."),
                            "$1 at XXXX:XXXX.");
}

std::string IOFailure(const std::string& program, const std::string& message) {
  return "Exception EInOutError in module " + program + " at XXXXXXXX.\n" + message + ".\r\n";
}

std::string RuntimeError(int number) {
  return "Runtime error " + std::to_string(number) + " at XXXX:XXXX.\r\n";
}

std::string Repeated(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// commentmeter
const std::string kAsk = "welk programma is te beoordelen : ";
const std::string kMeasured =
    "      4 karakters in totaal\r\n      3 karakters commentaar\r\n  75.0% commentaar\r\n";
const Files kSource = {{"prog.dpr", "{a}b"}};
const Files kSourceAndMirror = {{"prog.dpr", "{a}b"}, {"prog.cmt", "{a} "}};

// numbertables
const std::string kFirstTable =
    "Dit zijn de getallen wavan de cijfes^3 het getal zelf zijn\r\n153\r\n370\r\n371\r\n407\r\n";

std::string AllTables() { return e2e::DataFile("numbertables_expected.txt"); }

// primefactors
const std::string kType = "Type nu a in : ";

// baseconvert
const std::string kBase = "geef het grondtal : ";
const std::string kNumber = "geef het getal    : ";
const std::string kTarget = "in welk stelsel wilt u uitvoer (10 geadviseerd)? : ";
const std::string kConversion = "2\n1010\n8\n\n";
const std::string kConverted = kBase + "2\r\n" + kNumber + "1010\r\n" + kTarget + "8\r\n" +
                               "1010 in het 2-tallig stelsel is 12 in het 8-tallig\r\n" +
                               "het programma is klaar druk op enter om verder te gaan\r\n\r\n";
// End of input: every answer reads as empty or 0, and base 0 divides by zero.
const std::string kNoAnswers =
    kBase + kNumber + kTarget + " in het 0-tallig stelsel is " + RuntimeError(200);

// clang-format would give every field a line of its own; a case keeps
// together here.
// clang-format off
const Case kCases[] = {
    // commentmeter. Failing at the prompt it touches no file; the report
    // lines fit one block, which goes out whole at the end.
    {.name = "commentmeter_OutputFullDevice", .out = Out::kFullDevice, .input = "prog\r\n\r\n",
     .before = kSource, .exit_code = 1, .after = kSource},
    {.name = "commentmeter_OutputClosed", .out = Out::kClosed, .input = "prog\r\n\r\n",
     .before = kSource, .exit_code = 1, .after = kSource},
    {.name = "commentmeter_OutputReaderStops", .out = Out::kReaderStops, .input = "prog\r\n\r\n",
     .before = kSource, .exit_code = 0, .shown = kAsk.substr(0, kTaken), .after = kSourceAndMirror},
    {.name = "commentmeter_OutputFile", .out = Out::kFile, .input = "prog\r\n\r\n",
     .before = kSource, .exit_code = 0, .shown = kAsk + kMeasured, .after = kSourceAndMirror},
    {.name = "commentmeter_OutputFileAfterFailure", .out = Out::kFile, .input = "prog\r\n\r\n",
     .exit_code = 1, .shown = kAsk + IOFailure("commentmeter", "File not found"),
     .after = {{"prog.cmt", ""}}},
    {.name = "commentmeter_InputClosed", .in = In::kClosed,
     .before = kSource, .exit_code = 1, .shown = kAsk + IOFailure("commentmeter", "I/O error 6"),
     .after = kSource},
    // An empty name: the mirror ".cmt" is made, the source ".dpr" is missing.
    {.name = "commentmeter_InputEmpty",
     .exit_code = 1, .shown = kAsk + IOFailure("commentmeter", "File not found"),
     .after = {{".cmt", ""}}},
    {.name = "commentmeter_InputFolder", .in = In::kFolder,
     .before = kSource, .exit_code = 1,
     .shown = kAsk + IOFailure("commentmeter", "File access denied"), .after = kSource},

    // numbertables. Its first block goes out with the second table; the
    // next, after the second pause, finds no reader (I/O error 109).
    {.name = "numbertables_OutputFullDevice", .out = Out::kFullDevice, .exit_code = 1},
    {.name = "numbertables_OutputClosed", .out = Out::kClosed, .exit_code = 1},
    {.name = "numbertables_OutputReaderStops", .out = Out::kReaderStops, .input = "\r\n",
     .exit_code = 1, .shown = kFirstTable.substr(0, kTaken)},
    {.name = "numbertables_OutputFile", .out = Out::kFile, .exit_code = 0, .shown = AllTables()},
    {.name = "numbertables_OutputFileAfterFailure", .out = Out::kFile, .in = In::kClosed,
     .exit_code = 1, .shown = kFirstTable + IOFailure("numbertables", "I/O error 6")},
    {.name = "numbertables_InputClosed", .in = In::kClosed,
     .exit_code = 1, .shown = kFirstTable + IOFailure("numbertables", "I/O error 6")},
    {.name = "numbertables_InputEmpty", .exit_code = 0, .shown = AllTables()},
    {.name = "numbertables_InputFolder", .in = In::kFolder,
     .exit_code = 1, .shown = kFirstTable + IOFailure("numbertables", "File access denied")},

    // primefactors. Seven answers 2 make one block (19 bytes each); seven
    // more make the next, which finds no reader.
    {.name = "primefactors_OutputFullDevice", .out = Out::kFullDevice, .input = "12\r\n0\r\n",
     .exit_code = 1},
    {.name = "primefactors_OutputClosed", .out = Out::kClosed, .input = "12\r\n0\r\n",
     .exit_code = 1},
    {.name = "primefactors_OutputReaderStops", .out = Out::kReaderStops,
     .input = Repeated("2\r\n", 7), .input_after = Repeated("2\r\n", 7) + "0\r\n",
     .exit_code = 1, .shown = kType.substr(0, kTaken)},
    // The last partial block is written at the very end, where no report can
    // follow; the lost output still turns the normal end into exit code 1.
    {.name = "primefactors_OutputReaderStopsBeforeTheLastBlock", .out = Out::kReaderStops,
     .input = Repeated("2\r\n", 7), .exit_code = 1, .shown = kType.substr(0, kTaken)},
    {.name = "primefactors_OutputFile", .out = Out::kFile, .input = "12\r\n-5\r\n0\r\n",
     .exit_code = 0, .shown = kType + " 2 2 3\r\n" + kType + kType},
    {.name = "primefactors_OutputFileAfterFailure", .out = Out::kFile, .input = "12\r\nabc\r\n",
     .exit_code = 1,
     .shown = kType + " 2 2 3\r\n" + kType + IOFailure("primefactors", "Invalid numeric input")},
    {.name = "primefactors_InputClosed", .in = In::kClosed,
     .exit_code = 1, .shown = kType + IOFailure("primefactors", "I/O error 6")},
    {.name = "primefactors_InputEmpty", .exit_code = 0, .shown = kType},
    {.name = "primefactors_InputFolder", .in = In::kFolder,
     .exit_code = 1, .shown = kType + IOFailure("primefactors", "File access denied")},

    // baseconvert. Its screen text goes to standard output; text that
    // standard output refuses is a write fault, run-time error 101, whose
    // report cannot be seen either. Keys that cannot be read have ended.
    {.name = "baseconvert_OutputFullDevice", .out = Out::kFullDevice, .input = kConversion,
     .exit_code = 101},
    {.name = "baseconvert_OutputClosed", .out = Out::kClosed, .input = kConversion,
     .exit_code = 101},
    // The prompt goes out at once; the echo of the first answer fails.
    {.name = "baseconvert_OutputReaderStops", .out = Out::kReaderStops, .input_after = kConversion,
     .exit_code = 101, .shown = kBase.substr(0, kTaken)},
    {.name = "baseconvert_OutputFile", .out = Out::kFile, .input = kConversion,
     .exit_code = 0, .shown = kConverted},
    {.name = "baseconvert_OutputFileAfterFailure", .out = Out::kFile, .input = "10\n5\n0\n\n",
     .exit_code = 200, .shown = kBase + "10\r\n" + kNumber + "5\r\n" + kTarget + "0\r\n" +
                                "5 in het 10-tallig stelsel is " + RuntimeError(200)},
    {.name = "baseconvert_InputClosed", .in = In::kClosed, .exit_code = 200, .shown = kNoAnswers},
    {.name = "baseconvert_InputEmpty", .exit_code = 200, .shown = kNoAnswers},
    {.name = "baseconvert_InputFolder", .in = In::kFolder, .exit_code = 200, .shown = kNoAnswers},
};
// clang-format on

void Feed(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;  // the program has gone
    done += static_cast<size_t>(n);
  }
}

// Standard output is a pipe that the test reads itself, so that the moment
// its reader stops is fixed against the program's progress: the first input
// goes in, the reader takes its bytes and stops, and only then does the rest
// of the input follow. (The programs pass output to a pipe in whole blocks;
// a reader running on its own would race with them.)
Outcome RunWithReaderThatStops(Launch launch, const Case& c, const TempDir& streams) {
  signal(SIGPIPE, SIG_IGN);  // feeding a program that has ended
  std::string in = streams.File("in");
  std::string out = streams.File("out");
  launch.input = Stdin::File(in);
  launch.output = Stdout::File(out);
  if (mkfifo(in.c_str(), 0600) != 0 || mkfifo(out.c_str(), 0600) != 0) {
    ADD_FAILURE() << "mkfifo";
    return {};
  }
  Outcome outcome;
  std::thread program([&] { outcome = e2e::Run(launch); });
  // The program opens its standard input first, then its standard output.
  int feed = open(in.c_str(), O_WRONLY);
  int take = open(out.c_str(), O_RDONLY);
  Feed(feed, c.input);
  std::string taken;
  char block[128];
  ssize_t n;
  while (taken.size() < kTaken && (n = read(take, block, sizeof block)) > 0) {
    taken.append(block, static_cast<size_t>(n));
  }
  close(take);
  Feed(feed, c.input_after);
  close(feed);
  program.join();
  outcome.out = taken.substr(0, kTaken);
  return outcome;
}

Outcome RunCase(const Case& c, const TempDir& folder) {
  TempDir streams;  // outside the working folder
  Launch launch;
  launch.program = e2e::ProgramPath(c.name.substr(0, c.name.find('_')));
  launch.cwd = folder.path();
  switch (c.in) {
    case In::kPipe:
      launch.input = Stdin::Text(c.input);
      break;
    case In::kClosed:
      launch.input = Stdin::Closed();
      break;
    case In::kFolder:
      launch.input = Stdin::File(streams.path());
      break;
  }
  switch (c.out) {
    case Out::kPipe:
      break;
    case Out::kFullDevice:
      launch.output = Stdout::File("/dev/full");
      break;
    case Out::kClosed:
      launch.output = Stdout::Closed();
      break;
    case Out::kReaderStops:
      return RunWithReaderThatStops(launch, c, streams);
    case Out::kFile: {
      launch.output = Stdout::File(streams.File("out"));
      Outcome outcome = e2e::Run(launch);
      outcome.out = streams.Read("out");
      return outcome;
    }
  }
  return e2e::Run(launch);
}

Files Contents(const TempDir& folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    std::string name = entry.path().filename().string();
    files[name] = entry.is_regular_file() ? folder.Read(name) : "(not a file)";
  }
  return files;
}

class StreamFaultTest : public testing::TestWithParam<Case> {};

TEST_P(StreamFaultTest, Outcome) {
  const Case& c = GetParam();
  TempDir folder;
  for (const auto& [name, content] : c.before) folder.Write(name, content);
  Outcome outcome = RunCase(c, folder);
  EXPECT_EQ(outcome.signal, 0) << "ended by a signal: crashed, or killed when it hung";
  EXPECT_EQ(outcome.exit_code, c.exit_code);
  EXPECT_EQ(Masked(outcome.out), c.shown);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(Contents(folder), c.after);
}

INSTANTIATE_TEST_SUITE_P(Faults, StreamFaultTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) { return row.param.name; });

// Peak resident size of the children ended so far, in kilobytes.
long ChildrenPeak() {
  struct rusage usage {};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

// primefactors goes on looking for a number through any run of blanks; its
// memory does not grow with them.
TEST(EndlessInputTest, primefactors_BlanksKeepItWaitingInConstantMemory) {
  Launch launch;
  launch.program = e2e::ProgramPath("primefactors");
  launch.input = Stdin::Text("0\r\n");
  ASSERT_EQ(e2e::Run(launch).exit_code, 0);
  long peak_of_a_short_run = ChildrenPeak();

  // A child starts with a copy of the test's memory, which the short run
  // measured; the blanks come from a file so that the test does not hold them.
  TempDir dir;
  constexpr int kMegabytes = 64;
  {
    std::ofstream file(dir.File("blanks"), std::ios::binary);
    std::string megabyte(1 << 20, ' ');
    for (int i = 0; i < kMegabytes; ++i) file << megabyte;
    file << "6\r\n0\r\n";
  }
  launch.input = Stdin::File(dir.File("blanks"));
  Outcome outcome = e2e::Run(launch);
  EXPECT_EQ(outcome.out, kType + " 2 3\r\n" + kType);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_LT(ChildrenPeak() - peak_of_a_short_run, kMegabytes / 4 * 1024);
}

}  // namespace
