// Writes the stored cases of the layer's own extended arithmetic with the
// x87 unit's results to standard output, for tests/data/extended_unit_cases.txt:
//   build-ci/bin/write_extended_cases > tests/data/extended_unit_cases.txt
// x86 only; the test StoredCasesAreTheUnits fails while the file is stale.
#include <cstdio>
#include <string>

#include "console/extended_cases.h"
#include "console/x87_reference.h"

int main() {
  std::string text = console::test_operands::WriteCases(console::test_operands::UnitCases{});
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}
