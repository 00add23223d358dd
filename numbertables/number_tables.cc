#include "numbertables/number_tables.h"

#include "console/checks.h"
#include "console/text_channel.h"

namespace numbertables {

using console::CheckedAdd;
using console::CheckedMultiply;
using console::CheckIO;

int32_t DigitCubeSum(int32_t n) {
  int32_t sum = 0;
  while (n > 0) {
    // The digit lives in a signed 8-bit variable, so its store is checked.
    int8_t digit = static_cast<int8_t>(console::CheckRange(n % 10, -128, 127));
    n = n / 10;
    // A product of two 8-bit values fits 16 bits: no check needed.
    int16_t square = static_cast<int16_t>(digit * digit);
    sum = CheckedAdd(sum, CheckedMultiply(square, digit));
  }
  return sum;
}

int32_t FibonacciNumber(int32_t n) {
  int32_t limit = CheckedAdd(n, 2);
  int32_t a = 0;
  int32_t b = 1;
  // A counted loop: its counter is stepped unchecked and not used inside.
  for (int32_t counter = 2; counter <= limit; ++counter) {
    int32_t next = CheckedAdd(a, b);
    a = b;
    b = next;
  }
  return a;
}

int32_t CollatzNext(int32_t n) {
  if ((n & 1) != 0) return CheckedAdd(CheckedMultiply(n, 3), 1);
  return n / 2;
}

int32_t CollatzSteps(int32_t n) {
  int32_t count = 0;
  while (n != 1) {
    n = CollatzNext(n);
    count = CheckedAdd(count, 1);
  }
  return count;
}

void PrintDigitCubeNumbers() {
  console::TextChannel& output = console::StandardOutput();
  for (int32_t n = 100; n <= 999; ++n) {
    if (DigitCubeSum(n) == n) {
      console::WriteInteger(output, n, 0);
      console::WriteLineEnd(output);
      CheckIO();
    }
  }
}

void PrintFibonacciNumbers() {
  console::TextChannel& output = console::StandardOutput();
  uint8_t i = 0;
  do {
    console::WriteInteger(output, FibonacciNumber(i), 0);
    console::WriteLineEnd(output);
    CheckIO();
    ++i;
  } while (i != 20);
}

void PrintCollatzTable() {
  console::TextChannel& output = console::StandardOutput();
  console::WriteText(output, " n     kluts(n)");
  console::WriteLineEnd(output);
  CheckIO();
  for (int32_t n = 1; n <= 99; ++n) {
    // n is in the channel before its count is computed: a failing count
    // leaves it there, in front of the failure report.
    console::WriteInteger(output, n, 2);
    console::WriteInteger(output, CollatzSteps(n), 13);
    console::WriteLineEnd(output);
    CheckIO();
  }
}

}  // namespace numbertables
