// A pseudo-terminal: the side a user types at and reads the screen from
// (`master`), and the terminal that a program sees (`terminal`, at `path`).
#pragma once

#include <string>
#include <string_view>

namespace test_support {

class PtyPair {
 public:
  // Throws std::runtime_error when no pseudo-terminal can be had.
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int master() const { return master_; }
  int terminal() const { return terminal_; }
  const std::string& path() const { return path_; }

  // Typed lines reach a reader whole, and the typing is not echoed among
  // the output.
  void WholeLinesWithoutEcho() const;
  // Output bytes reach the master unchanged (no LF to CR LF).
  void UntranslatedOutput() const;
  // Writes `keys` at the master; false when not all of them went within
  // 10 s (a program that stops reading fills the terminal's queue).
  bool Type(std::string_view keys) const;

 private:
  int master_ = -1;
  int terminal_ = -1;
  std::string path_;
};

}  // namespace test_support
