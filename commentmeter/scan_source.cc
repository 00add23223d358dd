#include "commentmeter/scan_source.h"

#include <algorithm>
#include <array>
#include <span>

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
// gains, and whether the state changes and where its new row begins.
struct alignas(8) Cell {
  char mirror;
  bool write;
  uint8_t comment;
  uint8_t other;
  bool changes;
  uint16_t next_row;
};

constexpr uint16_t Row(State state) { return static_cast<uint16_t>(state * kRowLength); }

constexpr Cell Make(bool write, char mirror, uint8_t comment, uint8_t other, State next) {
  return {mirror, write, comment, other, false, Row(next)};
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
      Cell cell = MakeCell(static_cast<State>(state), static_cast<char>(c));
      cell.changes = cell.next_row != Row(static_cast<State>(state));
      table[static_cast<size_t>(state * kRowLength + c)] = cell;
    }
  }
  return table;
}

// The whole state table, one cell per state and byte. Looking a byte up, with
// both counters raised by what the cell says (0 or 1), replaces a chain of
// comparisons whose outcome changes with nearly every byte of real text. The
// branches left, on a change of state and (byte by byte) on whether to
// write, go the other way only at quotes and braces.
constexpr Table kStateTable = MakeTable();

// The scan's state between two bytes: the row of the state table for the
// state, and the counts so far.
struct ScanState {
  const Cell* row = &kStateTable[Row(kCode)];
  int32_t comment = 0;
  int32_t other = 0;
};

// The cell of byte `c` in the current state, moving the state on: step 3 of
// the scan but for the write and the counts.
inline const Cell& Step(const Cell*& row, char c) {
  const Cell& cell = row[static_cast<unsigned char>(c)];
  // The state changes only at quotes and braces. Taking the change as a
  // branch, which is nearly always predicted right, spares the next byte's
  // lookup from waiting for this one.
  if (cell.changes) [[unlikely]] {
    row = &kStateTable[cell.next_row];
    asm("" : "+r"(row));  // keeps the compiler from making this a conditional move
  }
  return cell;
}

// As many bytes as the per-byte steps would take entirely inside the two
// buffers: each read delivers a buffered byte, each write has a free place,
// each AtEnd finds the next byte buffered, and no count can pass its limit.
// Nothing in such a run can fail or reach the platform, so every check after
// its steps passes, and the steps come down to moving the positions, which
// is done once for the whole run.
void ScanRun(console::TextChannel& source, console::TextChannel& mirror, ScanState& state) {
  std::span<const char> input = console::detail::InputRun(source);
  std::span<char> room = console::detail::OutputRoom(mirror);
  // The last byte of the input run is left to the per-byte steps: its AtEnd
  // may have to refill the buffer.
  size_t count = input.empty() ? 0 : input.size() - 1;
  // At most one mirror byte for each source byte.
  count = std::min(count, room.size());
  // Each byte adds at most 1 to a count, so within this bound the checked
  // additions of the per-byte steps cannot fail, and plain ones do.
  int64_t headroom = int64_t{INT32_MAX} - std::max(state.comment, state.other);
  count = std::min(count, static_cast<size_t>(headroom));
  if (count == 0) return;
  const char* in = input.data();
  const char* in_end = in + count;
  char* out = room.data();
  const Cell* row = state.row;
  uint32_t comment = 0;
  uint32_t other = 0;
  for (; in != in_end; ++in) {
    const Cell& cell = Step(row, *in);
    // Stored in any case, kept only when the cell writes: the store stays
    // within the room, as at most one byte is kept per byte.
    *out = cell.mirror;
    out += cell.write;
    comment += cell.comment;
    other += cell.other;
  }
  state.row = row;
  state.comment += static_cast<int32_t>(comment);
  state.other += static_cast<int32_t>(other);
  console::detail::SkipInput(source, count);
  console::detail::CommitOutput(mirror, static_cast<size_t>(out - room.data()));
}

// One write statement of the scan: a byte to the mirror.
inline void Mirror(console::TextChannel& mirror, char byte) {
  console::WriteChar(mirror, byte);
  console::FlushIfConsole(mirror);
  CheckIO();
}

// The scan's steps byte by byte, read, act, AtEnd, each checked; after each
// byte, the run of bytes that follows it inside both buffers, if any.
void Scan(console::TextChannel& source, console::TextChannel& mirror, ScanState& state) {
  for (;;) {
    char c = console::ReadChar(source);
    CheckIO();
    const Cell& cell = Step(state.row, c);
    if (cell.write) Mirror(mirror, cell.mirror);
    state.comment = CheckedAdd(state.comment, cell.comment);
    state.other = CheckedAdd(state.other, cell.other);
    bool at_end = console::AtEnd(source);
    CheckIO();
    if (at_end) break;
    ScanRun(source, mirror, state);
  }
}

}  // namespace

void ScanSource(console::TextChannel& source, console::TextChannel& mirror) {
  // The counts live in registers during the scan: the mirror's byte stores
  // would otherwise force a reload of each from memory for every byte.
  ScanState state{.comment = CommentCount, .other = OtherCount};
  try {
    Scan(source, mirror, state);
  } catch (...) {
    // A failure leaves the counts as far as they got.
    CommentCount = state.comment;
    OtherCount = state.other;
    throw;
  }
  CommentCount = state.comment;
  OtherCount = state.other;
}

}  // namespace commentmeter
