#include "commentmeter/scan_source.h"

#include <array>

#include "console/checks.h"

namespace commentmeter {

int32_t CommentCount = 0;
int32_t OtherCount = 0;

namespace {

using console::CheckedAdd;
using console::CheckIO;

// The two flags of the scan, InComment and InString, as one of three states.
enum State : uint8_t { kCode, kString, kComment, kStateCount };

constexpr uint16_t kRowLength = 256;

// One cell of the state table: the mirror byte (if any), what each counter
// gains, and where the row of the state after the byte begins.
struct alignas(8) Cell {
  char mirror;
  bool write;
  uint8_t comment;
  uint8_t other;
  uint16_t next_row;
};

constexpr uint16_t Row(State state) { return static_cast<uint16_t>(state * kRowLength); }

constexpr Cell Make(bool write, char mirror, uint8_t comment, uint8_t other, State next) {
  return {mirror, write, comment, other, Row(next)};
}

constexpr Cell MakeCell(State state, char c) {
  switch (c) {
    case '\n':
    case '\r':
    case ' ':
      // Layout keeps the lines and columns of the source in every state.
      return Make(true, c, 0, 0, state);
    case '\'':
      if (state == kComment) return Make(false, 0, 1, 0, kComment);
      return Make(false, 0, 0, 1, state == kCode ? kString : kCode);
    case '{':
      if (state == kString) return Make(false, 0, 0, 1, kString);
      return Make(true, '{', 1, 0, kComment);
    case '}':
      if (state == kString) return Make(false, 0, 0, 0, kString);
      return Make(true, '}', 1, 0, kCode);
    default:
      if (state == kComment) return Make(true, c, 1, 0, kComment);
      return Make(true, ' ', 0, 1, state);
  }
}

using Table = std::array<Cell, kStateCount * kRowLength>;

constexpr Table MakeTable() {
  Table table{};
  for (int state = 0; state < kStateCount; ++state) {
    for (int c = 0; c < kRowLength; ++c) {
      table[static_cast<size_t>(state * kRowLength + c)] =
          MakeCell(static_cast<State>(state), static_cast<char>(c));
    }
  }
  return table;
}

// The whole state table, one cell per state and byte. Looking a byte up, with
// both counters raised by what the cell says (0 or 1), replaces a chain of
// comparisons whose outcome changes with nearly every byte of real text; the
// one branch left, on whether to write, goes the other way only for quotes
// and for braces inside strings.
constexpr Table kStateTable = MakeTable();

// One write statement of the scan: a byte to the mirror.
inline void Mirror(console::TextChannel& mirror, char byte) {
  console::WriteChar(mirror, byte);
  console::FlushIfConsole(mirror);
  CheckIO();
}

// The scan proper, on counters that live in registers: the mirror's byte
// stores would otherwise force a reload of each from memory for every byte.
void Scan(console::TextChannel& source, console::TextChannel& mirror, int32_t& comment_count,
          int32_t& other_count) {
  int32_t comment = comment_count;
  int32_t other = other_count;
  uint32_t row = Row(kCode);
  try {
    for (;;) {
      char c = console::ReadChar(source);
      CheckIO();
      const Cell& cell = kStateTable[row + static_cast<unsigned char>(c)];
      if (cell.write) Mirror(mirror, cell.mirror);
      comment = CheckedAdd(comment, cell.comment);
      other = CheckedAdd(other, cell.other);
      // The state changes only at quotes and braces. Taking the change as a
      // branch, which is nearly always predicted right, spares the next byte's
      // lookup from waiting for this one.
      if (cell.next_row != row) [[unlikely]] {
        row = cell.next_row;
        asm("" : "+r"(row));  // keeps the compiler from making this a conditional move
      }
      bool at_end = console::AtEnd(source);
      CheckIO();
      if (at_end) break;
    }
  } catch (...) {
    // A failure leaves the counts as far as they got.
    comment_count = comment;
    other_count = other;
    throw;
  }
  comment_count = comment;
  other_count = other;
}

}  // namespace

void ScanSource(console::TextChannel& source, console::TextChannel& mirror) {
  Scan(source, mirror, CommentCount, OtherCount);
}

}  // namespace commentmeter
