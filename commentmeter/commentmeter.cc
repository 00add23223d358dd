// commentmeter: asks for a program name, mirrors the comments of the source
// file <name>.dpr into <name>.cmt and reports the comment share.
#include <string>

#include "commentmeter/scan_source.h"
#include "console/checks.h"
#include "console/extended.h"
#include "console/program.h"
#include "console/text_channel.h"

namespace commentmeter {
namespace {

using console::CheckedAdd;
using console::CheckedMultiply;
using console::CheckIO;

console::TextChannel SourceFile;
console::TextChannel MirrorFile;

// Any name longer than a path can be makes paths that no channel takes,
// whatever its further bytes are, so one byte more than that is all of the
// name line that needs keeping, however long the line is.
constexpr size_t kNameLimit = console::kMaxPathLength + 1;

void WriteCountLine(int32_t count, const char* text) {
  console::TextChannel& output = console::StandardOutput();
  console::WriteInteger(output, count, 7);
  console::WriteText(output, text);
  console::WriteLineEnd(output);
  CheckIO();
}

void Main() {
  console::TextChannel& input = console::StandardInput();
  console::TextChannel& output = console::StandardOutput();

  console::WriteText(output, "welk programma is te beoordelen : ");
  console::FlushIfConsole(output);
  CheckIO();
  std::string name = console::ReadLineText(input, kNameLimit);
  console::SkipLine(input);
  CheckIO();

  CommentCount = 0;
  OtherCount = 0;
  // The mirror is made from the source: it must never be the source itself.
  console::CreateForWriting(MirrorFile, name + ".cmt", name + ".dpr");
  CheckIO();
  console::OpenForReading(SourceFile, name + ".dpr");
  CheckIO();
  ScanSource(SourceFile, MirrorFile);
  console::CloseChannel(SourceFile);
  CheckIO();
  console::CloseChannel(MirrorFile);
  CheckIO();

  WriteCountLine(CheckedAdd(CommentCount, OtherCount), " karakters in totaal");
  WriteCountLine(CommentCount, " karakters commentaar");
  int32_t scaled = CheckedMultiply(CommentCount, 100);
  int32_t total = CheckedAdd(CommentCount, OtherCount);
  // Extended precision; a total of 0 makes this 0/0, which fails.
  console::Extended share =
      static_cast<console::Extended>(scaled) / static_cast<console::Extended>(total);
  console::WriteReal(output, share, 6, 1);
  console::WriteText(output, "% commentaar");
  console::WriteLineEnd(output);
  CheckIO();

  console::SkipLine(input);
  CheckIO();
}

// What --help and --version say of this program; the layer adds the rest.
constexpr console::AboutTexts kAbout = {
    "commentmeter",
    "Measures the comment share of a source file and writes a mirror file that\n"
    "keeps only its comments. The dialogue is in Dutch:\n"
    "\n"
    "  welk programma is te beoordelen :   which program is to be assessed?\n"
    "      Type NAME and Enter: it reads NAME.dpr and writes NAME.cmt, in which\n"
    "      the comments stay, from { to }, and the rest is blanked out.\n"
    "  N karakters in totaal               N characters in all\n"
    "  N karakters commentaar              N characters of comment\n"
    "  N% commentaar                       N% comment\n"
    "      Then it waits for Enter.\n"
    "\n"
    "Blanks and line ends are not counted. Piped answers need CR LF line ends.\n",
    "Exit status: 0 normal end; 1 a check failed (the failure report is on\n"
    "standard output). Ctrl-C ends it at once, with no report.\n",
};

}  // namespace
}  // namespace commentmeter

int main(int argc, char** argv) {
  return console::RunProgram(commentmeter::Main, argc, argv, commentmeter::kAbout);
}
