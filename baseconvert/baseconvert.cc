// baseconvert: converts one number from one base to another on the terminal.
#include <cstdlib>
#include <exception>
#include <string_view>

#include "baseconvert/base_converter.h"
#include "baseconvert/dos_console.h"
#include "baseconvert/terminal.h"

namespace {

// What --help and --version say of this program; the console adds the rest.
constexpr baseconvert::AboutTexts kAbout = {
    "baseconvert",
    "Converts one number from one base to another on a DOS-style text console.\n"
    "The dialogue is in Dutch:\n"
    "\n"
    "  geef het grondtal :        give the base (of the number)\n"
    "  geef het getal    :        give the number\n"
    "  in welk stelsel wilt u uitvoer (10 geadviseerd)? :\n"
    "                             in which base do you want the output (10 advised)?\n"
    "  X in het B-tallig stelsel is Y in het T-tallig\n"
    "                             X in base B is Y in base T\n"
    "  het programma is klaar druk op enter om verder te gaan\n"
    "                             the program is done, press Enter to go on\n"
    "\n"
    "Each character of the number counts as its code minus 48 (A is 17); a\n"
    "result digit d is the character with code 48 + d (10 is :, 15 is ?).\n",
    "Exit status: 0 normal end; 101 standard output refused the text; 106 an\n"
    "answer for a base is no valid number; 200 a target base whose low 8 bits\n"
    "are 0; 201 a target base whose low 8 bits are 1, with a value other than\n"
    "0; 255 Ctrl-C (Ctrl-Break).\n",
};

}  // namespace

int main(int argc, char** argv) {
  // Out of memory for a string ends in std::terminate, whose usual handler
  // writes to standard error; abort gives the terminal back and ends quietly.
  std::set_terminate([] { std::abort(); });
  baseconvert::UseConsoleDevice(baseconvert::TerminalConsole());
  // Only the one argument --help or --version is an option; any other
  // command line is ignored.
  if (argc == 2) {
    std::string_view argument = argv[1];
    if (argument == "--help") baseconvert::AnswerAndEnd(baseconvert::HelpText(kAbout));
    if (argument == "--version") baseconvert::AnswerAndEnd(baseconvert::VersionText(kAbout));
  }
  baseconvert::RunBaseConverter();
}
