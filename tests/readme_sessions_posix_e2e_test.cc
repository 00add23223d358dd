// The sessions of the README, held to the programs byte for byte: each
// command of each session is run, at a pseudo-terminal when the README shows
// it typed at one, and what the terminal shows must be what the README
// shows. A line of the README stands for what the terminal shows of it: the
// program's bytes without their CR, and the answers typed after a prompt,
// each ending in Enter. An empty line in a program's dialogue is an Enter
// pressed at a wait, a line "…" stands for any lines, and what stands right
// of a " # " is the README's English, not the program's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/launch.h"
#include "tests/process_posix.h"
#include "tests/support/temp_dir.h"

namespace e2e {
namespace {

constexpr const char* kPrograms[] = {"commentmeter", "numbertables", "primefactors", "baseconvert"};
// The prompts after which the README shows what is typed.
constexpr const char* kPrompts[] = {
    "welk programma is te beoordelen : ", "Type nu a in : ", "geef het grondtal : ",
    "geef het getal    : ", "in welk stelsel wilt u uitvoer (10 geadviseerd)? : "};
constexpr std::string_view kElided = "…";
// How long a session may take to show what the README shows next.
constexpr int kPatienceMs = 20000;

struct Command {
  std::string line;                // after "$ "
  std::vector<std::string> shown;  // the lines the terminal shows after it
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The commands of the README's section "Sessions", with what each shows.
std::vector<Command> SessionCommands() {
  std::string readme = ReadFile(SOURCE_DIR "/README.md");
  size_t start = readme.find("\n## Sessions\n");
  size_t end = readme.find("\n## ", start + 1);
  std::istringstream section(readme.substr(start, end - start));
  std::vector<Command> commands;
  bool in_block = false;
  std::vector<std::string> pending_blank;  // empty lines that a block may go on after
  for (std::string line; std::getline(section, line);) {
    if (line.starts_with("    ")) {
      line = std::regex_replace(line.substr(4), std::regex(" +# .*$"), "");
      // Empty lines within a block are shown by the command before them.
      if (!commands.empty()) {
        for (const std::string& blank : pending_blank) commands.back().shown.push_back(blank);
      }
      if (line.starts_with("$ ")) {
        commands.push_back({line.substr(2), {}});
      } else if (in_block && !commands.empty() && line != "$") {
        commands.back().shown.push_back(line);
      }
      pending_blank.clear();
      in_block = true;
    } else if (line.empty() && in_block) {
      pending_blank.push_back("");
    } else {
      in_block = false;
      pending_blank.clear();
    }
  }
  return commands;
}

bool IsProgram(const std::string& word) {
  for (const char* program : kPrograms) {
    if (word == program) return true;
  }
  return false;
}

// What the terminal shows, as the README writes it.
std::string Shown(std::string output) {
  std::erase(output, '\r');
  return output;
}

std::string Escaped(const std::string& text) {
  return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// A pattern for the shown lines, each ended by a line end, "…" for any lines.
std::string PatternOf(const std::vector<std::string>& lines) {
  std::string pattern;
  for (const std::string& line : lines) {
    pattern += line == kElided ? "(?:[^\\n]*\\n)*" : Escaped(line) + "\\n";
  }
  return pattern;
}

// Reads until what the session shows is `pattern` and nothing more.
bool ShowsExactly(PtySession& session, const std::string& pattern) {
  std::regex wanted(pattern);
  for (int waited = 0; waited < kPatienceMs; waited += 50) {
    if (std::regex_match(Shown(session.output()), wanted)) return true;
    session.ReadFor(50);
  }
  return std::regex_match(Shown(session.output()), wanted);
}

// The program typed at: each answer after its prompt, each empty line an
// Enter at a wait, typed once the terminal shows all that comes before it.
void RunAtTerminal(const std::string& program, const std::vector<std::string>& shown,
                   const std::string& cwd) {
  PtyLaunch launch;
  launch.cwd = cwd;
  PtySession session(ProgramPath(program), launch);
  std::vector<std::string> before;
  for (const std::string& line : shown) {
    // What the terminal shows when the program waits for what this line
    // shows typed, and what is typed.
    std::string waiting;
    std::string typed;
    if (line.empty()) {
      waiting = PatternOf(before);
      typed = "\r";
    }
    for (const char* prompt : kPrompts) {
      if (line.starts_with(prompt)) {
        waiting = PatternOf(before) + Escaped(prompt);
        typed = line.substr(std::string_view(prompt).size()) + "\r";
      }
    }
    if (!typed.empty()) {
      ASSERT_TRUE(ShowsExactly(session, waiting))
          << "before typing " << testing::PrintToString(typed) << ", the terminal shows\n"
          << Shown(session.output());
      session.Type(typed);
    }
    before.push_back(line);
  }
  EXPECT_EQ(session.Wait(kPatienceMs), 0);
  EXPECT_TRUE(std::regex_match(Shown(session.output()), std::regex(PatternOf(shown))))
      << "the terminal shows\n"
      << Shown(session.output());
}

// A shell command line, with each program started as the build starts it.
void RunInShell(std::string line, const std::vector<std::string>& shown, const std::string& cwd) {
  for (const char* program : kPrograms) {
    line = std::regex_replace(line, std::regex(std::string("\\b") + program + "\\b"),
                              ShellCommand(ProgramPath(program)));
  }
  Launch launch;
  launch.program = "/bin/sh";
  launch.args = {"-c", line};
  launch.cwd = cwd;
  Outcome outcome = Run(launch);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_TRUE(std::regex_match(Shown(outcome.out), std::regex(PatternOf(shown))))
      << "the terminal shows\n"
      << Shown(outcome.out);
}

TEST(ReadmeSessionsTest, EachSessionShowsWhatTheProgramsShow) {
  std::vector<Command> commands = SessionCommands();
  ASSERT_GE(commands.size(), 6u) << "the README's sessions were not found";
  test_support::TempDir home;
  // The examples as a clone has them, where commentmeter's session may write.
  ASSERT_EQ(mkdir(home.File("examples").c_str(), 0755), 0);
  home.Write("examples/hello.dpr", ReadFile(SOURCE_DIR "/examples/hello.dpr"));
  std::string cwd = home.path();
  for (const Command& command : commands) {
    SCOPED_TRACE("$ " + command.line);
    if (command.line.starts_with("cd ")) {
      cwd += "/" + command.line.substr(3);
      EXPECT_TRUE(command.shown.empty());
    } else if (IsProgram(command.line)) {
      RunAtTerminal(command.line, command.shown, cwd);
    } else {
      RunInShell(command.line, command.shown, cwd);
    }
  }
}

}  // namespace
}  // namespace e2e
