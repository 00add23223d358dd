// primefactors: asks for integers until 0 and prints the prime factors of
// each positive one on a line of its own.
#include "console/checks.h"
#include "console/program.h"
#include "console/text_channel.h"
#include "primefactors/factorise.h"

namespace primefactors {
namespace {

using console::CheckIO;

void Main() {
  console::TextChannel& input = console::StandardInput();
  console::TextChannel& output = console::StandardOutput();
  for (;;) {
    console::WriteText(output, "Type nu a in : ");
    console::FlushIfConsole(output);
    CheckIO();
    // At the end of input this reads 0, which ends the program normally.
    int32_t value = console::ReadInteger(input);
    console::SkipLine(input);
    CheckIO();
    if (value == 0) return;
    // A negative value is passed over without a word.
    if (value > 0) Factorise(output, value);
  }
}

}  // namespace
}  // namespace primefactors

int main() { return console::RunProgram(primefactors::Main); }
