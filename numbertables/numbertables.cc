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

}  // namespace
}  // namespace numbertables

int main() { return console::RunProgram(numbertables::Main); }
