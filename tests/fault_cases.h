// The faults that fault_trigger causes on purpose, and the report that each
// gives: the same on every system, apart from the name of the program's file.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct FaultCase {
  std::string fault;
  std::string class_name;
  std::string message;  // a regular expression for the second line
  // The module of the failure address: a signal that the program raises at
  // itself arrives at an instruction of the C library, which may be linked
  // into the program or not.
  std::string module;
};

inline void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.fault; }

// The faults that a processor cannot cause, so that fault_trigger has no
// report to give for them there.
struct UnreachableFault {
  std::string_view processor;
  std::string_view fault;
};
inline constexpr UnreachableFault kUnreachableFaults[] = {
    // An integer division by zero gives 0, without a trap.
    {"arm64", "intdiv"},
    // Nor does it trap on POWER or RISC-V: 10 / 0 gives some number there.
    {"ppc", "intdiv"},
    {"ppc64", "intdiv"},
    {"riscv64", "intdiv"},
};

inline bool Reachable(std::string_view processor, std::string_view fault) {
  for (const UnreachableFault& row : kUnreachableFaults) {
    if (row.processor == processor && row.fault == fault) return false;
  }
  return true;
}

// `program` is the program file's name as a regular expression; only the
// faults that `processor` can cause.
inline std::vector<FaultCase> FaultCases(const std::string& program,
                                         std::string_view processor = "x86_64") {
  auto access = [&](const std::string& kind) {
    return "Access violation at address [0-9A-F]{8,16} in module '" + program + "'\\. " + kind +
           " of address 00000010\\.";
  };
  std::vector<FaultCase> cases = {
      {"intdiv", "EDivByZero", "Division by zero\\.", program},
      {"zero-by-zero", "EInvalidOp", "Invalid floating point operation\\.", program},
      {"one-by-zero", "EZeroDivide", "Floating point division by zero\\.", program},
      {"real-overflow", "EOverflow", "Floating point overflow\\.", program},
      {"read", "EAccessViolation", access("Read"), program},
      {"write", "EAccessViolation", access("Write"), program},
      {"stack", "EStackOverflow", "Stack overflow\\.", program},
      {"overflow", "EIntOverflow", "Integer overflow\\.", program},
      // The program's own raise() and abort() are its own faults.
      {"terminate", "EExternalException", "External exception C0000409\\.", "[^ ]+"},
      // A signal sent rather than caused by an access names no address.
      {"raise-segv", "EAccessViolation",
       "Access violation at address [0-9A-F]{8,16}( in module '[^']+')?\\. "
       "Read of address 00000000\\.",
       "[^ ]+"},
  };
  std::erase_if(cases, [&](const FaultCase& c) { return !Reachable(processor, c.fault); });
  return cases;
}

// A test name for each case: its fault, "_" for "-".
inline std::string FaultCaseName(const FaultCase& c) {
  std::string name = c.fault;
  for (char& ch : name) {
    if (ch == '-') ch = '_';
  }
  return name;
}

// The output of a run of fault_trigger for `c`: the line written before the
// fault, then the report; exit code 1; nothing on standard error.
template <class Outcome>
void ExpectFaultReport(const FaultCase& c, const Outcome& outcome) {
  std::regex expected("before\r\nException " + c.class_name + " in module " + c.module +
                      " at [0-9A-F]{8}\\.\n" + c.message + "\r\n");
  EXPECT_TRUE(std::regex_match(outcome.out, expected)) << outcome.out;
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err, "");
}

}  // namespace e2e
