// numbertables: three fixed tables, each followed by a wait for Enter.
#include "console/checks.h"
#include "console/program.h"
#include "console/text_channel.h"
#include "numbertables/number_tables.h"

namespace numbertables {
namespace {

using console::CheckIO;

void WriteHeading(const char* heading) {
  console::TextChannel& output = console::StandardOutput();
  console::WriteText(output, heading);
  console::WriteLineEnd(output);
  CheckIO();
}

// At the end of standard input this returns at once.
void WaitForEnter() {
  console::SkipLine(console::StandardInput());
  CheckIO();
}

void Main() {
  WriteHeading("Dit zijn de getallen wavan de cijfes^3 het getal zelf zijn");
  PrintDigitCubeNumbers();
  WaitForEnter();
  WriteHeading("de eerste 20 fibbonacci getallen");
  PrintFibonacciNumbers();
  WaitForEnter();
  WriteHeading("en de eerste 99 kluts getallen");
  PrintCollatzTable();
  WaitForEnter();
}

// What --help and --version say of this program; the layer adds the rest.
constexpr console::AboutTexts kAbout = {
    "numbertables",
    "Prints three fixed number tables, each after a heading in Dutch and each\n"
    "followed by a wait for Enter:\n"
    "\n"
    "  Dit zijn de getallen wavan de cijfes^3 het getal zelf zijn\n"
    "      these are the numbers whose digits cubed add up to the number itself\n"
    "  de eerste 20 fibbonacci getallen\n"
    "      the first 20 Fibonacci numbers\n"
    "  en de eerste 99 kluts getallen\n"
    "      and the first 99 Collatz step counts\n"
    "   n     kluts(n)\n"
    "      n and its number of Collatz steps\n"
    "\n"
    "Each wait reads one line and discards it; at the end of standard input it\n"
    "returns at once. Piped lines need CR LF line ends.\n",
    "Exit status: 0 normal end; 1 a read or write failed (the failure report is\n"
    "on standard output). Ctrl-C ends it at once, with no report.\n",
};

}  // namespace
}  // namespace numbertables

int main(int argc, char** argv) {
  return console::RunProgram(numbertables::Main, argc, argv, numbertables::kAbout);
}
