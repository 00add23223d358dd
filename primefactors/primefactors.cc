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

// What --help and --version say of this program; the layer adds the rest.
constexpr console::AboutTexts kAbout = {
    "primefactors",
    "Prints the prime factors of each integer typed at it, until 0 or the end\n"
    "of standard input. The prompt is in Dutch:\n"
    "\n"
    "  Type nu a in :   now type in a (a number)\n"
    "\n"
    "A number is decimal with an optional sign, or $ and hexadecimal digits,\n"
    "from -2147483648 to 2147483647; a negative one is passed over. Piped lines\n"
    "need CR LF line ends.\n",
    "Exit status: 0 after 0 or the end of input; 1 a check failed, such as a\n"
    "word that is no number (the failure report is on standard output).\n"
    "Ctrl-C ends it at once, with no report.\n",
};

}  // namespace
}  // namespace primefactors

int main(int argc, char** argv) {
  return console::RunProgram(primefactors::Main, argc, argv, primefactors::kAbout);
}
