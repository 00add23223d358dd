// A console program for tests only: writes one line, then causes the fault
// named by its argument, so that each fault's report can be checked end to end.
#include <signal.h>

#include <cstring>
#include <exception>
#include <string>

#include "console/checks.h"
#include "console/extended.h"
#include "console/program.h"
#include "console/text_channel.h"

namespace {

std::string fault;

volatile int32_t zero = 0;
int* volatile bad_pointer = reinterpret_cast<int*>(16);

// Recurses until the stack runs out; the volatile frame keeps the calls from
// being folded into a loop.
int Recurse(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  if (zero == 0) return Recurse(depth + 1) + frame[0];
  return frame[0];
}

void Main() {
  console::WriteText(console::StandardOutput(), "before");
  console::WriteLineEnd(console::StandardOutput());
  console::CheckIO();
  // From a run-time 0, so that no compiler computes the faults in advance.
  console::Extended zero_real(zero);
  console::Extended result = zero_real;
  if (fault == "intdiv") {
    console::WriteInteger(console::StandardOutput(), 10 / zero, 0);
  } else if (fault == "zero-by-zero") {
    result = zero_real / zero_real;
  } else if (fault == "one-by-zero") {
    result = console::Extended(1) / zero_real;
  } else if (fault == "real-overflow") {
    // 2^62 squared 8 times is 2^15872, still finite; once more it overflows.
    result = console::Extended(int64_t{1} << 62) * console::Extended(int64_t{1} + zero);
    for (int i = 0; i < 9; ++i) result = result * result;
  } else if (fault == "read") {
    console::WriteInteger(console::StandardOutput(), *bad_pointer, 0);
  } else if (fault == "write") {
    *bad_pointer = 1;
  } else if (fault == "stack") {
    console::WriteInteger(console::StandardOutput(), Recurse(0), 0);
  } else if (fault == "overflow") {
    console::CheckedAdd(2147483647, 1 + zero);
  } else if (fault == "terminate") {
    std::terminate();
  } else if (fault == "raise-segv") {
    raise(SIGSEGV);
  }
  // Using the result makes a pending floating-point exception fire here at
  // the latest.
  console::WriteReal(console::StandardOutput(), result, 0, 1);
  console::WriteLineEnd(console::StandardOutput());
  console::CheckIO();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) fault = argv[1];
  return console::RunProgram(Main);
}
