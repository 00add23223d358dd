// primefactors on a pseudo-terminal: each prompt shows before its read.
#include <gtest/gtest.h>

#include <string>

#include "tests/process_posix.h"

namespace {

const std::string P = "Type nu a in : ";

// What a terminal shows, apart from the CRs that its output processing may
// add or the echo may lack: the pipe tests check the line ends.
std::string Shown(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(PrimefactorsTest, PromptShowsBeforeEachReadOnATerminal) {
  e2e::PtySession session(e2e::ProgramPath("primefactors"));
  session.ReadUntil(P);
  EXPECT_EQ(session.ReadFor(300), P);

  // An empty line is no answer: no new prompt. Each check reads what is
  // due, however long it takes to come, then looks for more.
  session.Type("\n");
  session.ReadUntil(P + "\n");
  EXPECT_EQ(Shown(session.ReadFor(300)), P + "\n");

  // Each answer shows its echo, the factor line and the next prompt.
  std::string shown = P + "\n" + "12\n 2 2 3\n" + P;
  session.Type("12\n");
  session.ReadUntil(" 2 2 3\r\n" + P);
  EXPECT_EQ(Shown(session.ReadFor(300)), shown);

  shown += "-5\n" + P;
  session.Type("-5\n");
  session.ReadUntil("-5\n" + P);
  EXPECT_EQ(Shown(session.ReadFor(300)), shown);

  session.Type("0\n");
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(Shown(session.output()), shown + "0\n");
  EXPECT_EQ(session.error_output(), "");
}

}  // namespace
