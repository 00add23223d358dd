// The four programs as the end-to-end tests of the command line run them:
// each with its whole dialogue as input, in a fresh folder holding the
// source that commentmeter's dialogue names.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/launch.h"
#include "tests/support/temp_dir.h"
#include "tests/version_text.h"

namespace e2e::command_line {

struct Program {
  const char* name;
  // The answers of a whole dialogue.
  std::string input;
  // Exit code after standard output refused what was written to it.
  int refused_exit_code;
};

inline void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

inline const Program kPrograms[] = {
    {"commentmeter", "prog\r\n\r\n", 1},
    {"numbertables", "\r\n\r\n\r\n", 1},
    {"primefactors", "12\r\n-7\r\n0\r\n", 1},
    {"baseconvert", "2\r\n1010\r\n8\r\n\r\n", 101},
};

// The help as a reader should get it, kept beside the other expected output.
// Its last line names the manual: the Windows package holds it as a text
// file beside the programs.
inline std::string Help(const Program& program) {
  std::string name = program.name;
  std::string help = e2e::DataFile(name + "_help.txt");
#ifdef _WIN32
  std::string installed = "More: man " + name + "\n";
  if (help.ends_with(installed)) {
    help.replace(help.size() - installed.size(), installed.size(),
                 "More: manual\\" + name + ".txt\n");
  }
#endif
  return e2e::WithSystemLineEnds(help);
}

inline std::string Version(const Program& program) {
  return e2e::WithSystemLineEnds(test_texts::VersionText(program.name));
}

// A run in a fresh folder holding the source that commentmeter's dialogue
// names, with the program's whole dialogue as input.
struct Ran {
  e2e::Outcome outcome;
  std::string mirror;  // commentmeter's mirror, "" when there is none
};

inline Ran RunWith(const Program& program, const std::vector<std::string>& args,
                   e2e::Stdout output = e2e::Stdout::Pipe()) {
  test_support::TempDir dir;
  dir.Write("prog.dpr", "program P; { a comment }\r\nbegin WriteLn('{x}') end.\r\n");
  e2e::Launch launch;
  launch.program = e2e::ProgramPath(program.name);
  launch.args = args;
  launch.cwd = dir.path();
  launch.input = e2e::Stdin::Text(program.input);
  launch.output = std::move(output);
  Ran run{e2e::Run(launch), ""};
  if (dir.Exists("prog.cmt")) run.mirror = dir.Read("prog.cmt");
  return run;
}

inline std::string NameOf(const testing::TestParamInfo<Program>& param) {
  return std::string(param.param.name);
}

}  // namespace e2e::command_line
