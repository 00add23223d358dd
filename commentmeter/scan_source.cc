#include "commentmeter/scan_source.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <span>
#include <utility>

#include "console/checks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The cell of byte `c` in the current state, moving the state on: what the
// state table says for one byte, but for the write and the counts.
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

// One byte of a run through the state table. Its mirror byte is stored in
// any case and kept only when the cell writes: the store stays within the
// room, as at most one byte is kept per byte.
inline void RunStep(const Cell*& row, char c, char*& out, uint32_t& comment, uint32_t& other) {
  const Cell& cell = Step(row, c);
  *out = cell.mirror;
  out += cell.write;
  comment += cell.comment;
  other += cell.other;
}

#if defined(__SSE2__)
// RunStep for a byte that ends a stretch: what follows waits for the state
// after it in any case, so the state is moved on without a branch (a cell
// that keeps the state names its own row).
inline void StopStep(const Cell*& row, char c, char*& out, uint32_t& comment, uint32_t& other) {
  const Cell& cell = row[static_cast<unsigned char>(c)];
  row = &kStateTable[cell.next_row];
  *out = cell.mirror;
  out += cell.write;
  comment += cell.comment;
  other += cell.other;
}

constexpr std::array<uint8_t, 256> MakeBitCounts() {
  std::array<uint8_t, 256> counts{};
  for (int i = 0; i < 256; ++i)
    counts[static_cast<size_t>(i)] = static_cast<uint8_t>(std::popcount(static_cast<unsigned>(i)));
  return counts;
}
// A table rather than std::popcount, which is a library call on processors
// that are not known to count bits themselves.
constexpr std::array<uint8_t, 256> kBitCounts = MakeBitCounts();

inline uint32_t BitCount16(uint32_t bits) {
  return kBitCounts[bits & 0xFF] + kBitCounts[bits >> 8];
}

// The walk below copies and counts stretches of bytes at once, and takes
// only the bytes that end a stretch through the state table. What it does
// with a byte inside a stretch is fixed: a layout byte is copied and counted
// nowhere, any other byte counts once, in a comment as comment and copied,
// elsewhere as other and mirrored by a blank; the state stays. Code and
// strings share one set of stops, as the walk tells only a comment from the
// rest. The layout bytes and the stops are found in the state table itself,
// so the walk follows the table wherever it changes.

// A byte that code copies as it is, counts nowhere and that keeps the state.
constexpr bool IsLayout(unsigned c) {
  const Cell& cell = kStateTable[Row(kCode) + c];
  return cell.write && cell.mirror == static_cast<char>(c) && cell.comment == 0 &&
         cell.other == 0 && !cell.changes;
}

// What the walk does with byte `c` inside a stretch in `state`.
constexpr Cell StretchCell(State state, unsigned c) {
  char byte = static_cast<char>(c);
  if (IsLayout(c)) return {byte, true, 0, 0, false, Row(state)};
  if (state == kComment) return {byte, true, 1, 0, false, Row(state)};
  return {' ', true, 0, 1, false, Row(state)};
}

constexpr bool EndsStretch(State state, unsigned c) {
  const Cell& cell = kStateTable[Row(state) + c];
  const Cell stretch = StretchCell(state, c);
  return cell.mirror != stretch.mirror || cell.write != stretch.write ||
         cell.comment != stretch.comment || cell.other != stretch.other ||
         cell.changes != stretch.changes || cell.next_row != stretch.next_row;
}

constexpr bool EndsCommentStretch(unsigned c) { return EndsStretch(kComment, c); }
// In any state but a comment.
constexpr bool EndsCodeStretch(unsigned c) {
  for (State state = kCode; state < kStateCount; state = static_cast<State>(state + 1)) {
    if (state != kComment && EndsStretch(state, c)) return true;
  }
  return false;
}

// Every byte value for which `kIn` holds, in ascending order.
template <bool (*kIn)(unsigned)>
constexpr auto BytesWhere() {
  constexpr size_t count = [] {
    size_t found = 0;
    for (unsigned c = 0; c < kRowLength; ++c) {
      if (kIn(c)) ++found;
    }
    return found;
  }();
  std::array<char, count> bytes{};
  size_t next = 0;
  for (unsigned c = 0; c < kRowLength; ++c) {
    if (kIn(c)) bytes[next++] = static_cast<char>(c);
  }
  return bytes;
}

constexpr auto kLayoutBytes = BytesWhere<IsLayout>();
constexpr auto kCodeStops = BytesWhere<EndsCodeStretch>();
constexpr auto kCommentStops = BytesWhere<EndsCommentStretch>();

constexpr bool NoStopIsLayout() {
  for (unsigned c = 0; c < kRowLength; ++c) {
    if (IsLayout(c) && (EndsCodeStretch(c) || EndsCommentStretch(c))) return false;
  }
  return true;
}
// The walk counts every byte that is not layout, its stops included, and
// then takes the stops off, as they count themselves through the table.
static_assert(NoStopIsLayout(), "a layout byte that ends a stretch would be counted wrongly");

// The places in `bytes` that hold one of the values of `kSet`, as a mask.
template <const auto& kSet, size_t... kIndex>
inline __m128i MatchesOf(__m128i bytes, std::index_sequence<kIndex...>) {
  __m128i found = _mm_setzero_si128();
  ((found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kSet[kIndex])))), ...);
  return found;
}

template <const auto& kSet>
inline __m128i Matches(__m128i bytes) {
  return MatchesOf<kSet>(bytes, std::make_index_sequence<kSet.size()>());
}

// The bytes are looked at 16 at a time: each stretch up to the next stop is
// copied and counted at once, and the stop alone goes through the table.
void ScanWide(const char*& in, const char* in_end, char*& out, char* out_end, const Cell*& row,
              uint32_t& comment, uint32_t& other) {
  const char* const run_start = in;
  const __m128i blank = _mm_set1_epi8(' ');
  const Cell* const comment_row = &kStateTable[Row(kComment)];
  // The mirror bytes of one group of 16 as code or string would write them,
  // and as a comment would; the second 16 places let a stretch be copied in
  // one piece from anywhere in the first.
  alignas(16) char code_mirror[32] = {};
  alignas(16) char comment_mirror[32] = {};
  alignas(16) char last_bytes[32] = {};
  // A group may write 16 mirror bytes, so the mirror must have room for
  // them; a run shorter than a group is left to the byte steps.
  while (in != in_end && out_end - out >= 16 && in_end - run_start >= 16) {
    uint32_t group = static_cast<uint32_t>(std::min<ptrdiff_t>(in_end - in, 16));
    __m128i bytes;
    if (group == 16) {
      bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    } else {
      // The last few bytes of the run, which may stand at the very end of
      // the buffer: nothing beyond them is read. They are the end of the 16
      // that end the run.
      _mm_store_si128(reinterpret_cast<__m128i*>(last_bytes),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(in_end - 16)));
      bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last_bytes + 16 - group));
    }
    __m128i layout_places = Matches<kLayoutBytes>(bytes);
    __m128i blanked =
        _mm_or_si128(_mm_and_si128(layout_places, bytes), _mm_andnot_si128(layout_places, blank));
    uint32_t layout = static_cast<uint32_t>(_mm_movemask_epi8(layout_places));
    uint32_t comment_stops =
        static_cast<uint32_t>(_mm_movemask_epi8(Matches<kCommentStops>(bytes)));
    uint32_t code_stops = static_cast<uint32_t>(_mm_movemask_epi8(Matches<kCodeStops>(bytes)));
    uint32_t counted = ~layout & ((1u << group) - 1);
    // Most often the group holds no stop at all: its mirror goes out as one
    // piece, straight from the masks.
    bool starts_in_comment = row == comment_row;
    if (group == 16 && (starts_in_comment ? comment_stops : code_stops) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), starts_in_comment ? bytes : blanked);
      out += 16;
      (starts_in_comment ? comment : other) += BitCount16(counted);
      in += 16;
      continue;
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(code_mirror), blanked);
    _mm_store_si128(reinterpret_cast<__m128i*>(comment_mirror), bytes);
    // The group's mirror bytes are gathered here first, so that each
    // stretch can be stored in one piece whatever room the mirror has left.
    alignas(16) char gathered[32];
    char* next = gathered;
    // The places in comment stretches, and the number of stops taken.
    uint32_t in_comment_places = 0;
    uint32_t stops_taken = 0;
    const uint32_t group_end = 1u << group;
    uint32_t start = 0;
    for (;;) {
      bool in_comment = row == comment_row;
      uint32_t ahead = ~0u << start;
      uint32_t stop = static_cast<uint32_t>(
          std::countr_zero(((in_comment ? comment_stops : code_stops) | group_end) & ahead));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(next),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                           (in_comment ? comment_mirror : code_mirror) + start)));
      next += stop - start;
      in_comment_places |= in_comment ? ahead & ~(~0u << stop) : 0;
      if (stop == group) break;
      StopStep(row, in[stop], next, comment, other);
      ++stops_taken;
      start = stop + 1;
    }
    // Each byte of a stretch that is not layout counts once; the stops
    // counted themselves.
    uint32_t comment_part = BitCount16(counted & in_comment_places);
    comment += comment_part;
    other += BitCount16(counted) - stops_taken - comment_part;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_load_si128(reinterpret_cast<const __m128i*>(gathered)));
    out += next - gathered;
    in += group;
  }
}
#endif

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
  // Each byte adds at most 1 to a count, so within this bound the checked
  // additions of the per-byte steps cannot fail, and plain ones do.
  int64_t headroom = int64_t{INT32_MAX} - std::max(state.comment, state.other);
  count = std::min(count, static_cast<size_t>(headroom));
  if (count == 0 || room.empty()) return;
  const char* in = input.data();
  const char* in_end = in + count;
  char* out = room.data();
  const Cell* row = state.row;
  uint32_t comment = 0;
  uint32_t other = 0;
  char* out_end = room.data() + room.size();
#if defined(__SSE2__)
  ScanWide(in, in_end, out, out_end, row, comment, other);
#endif
  // The rest byte by byte, for as long as the mirror has room: the byte
  // whose mirror byte finds none writes the full buffer out, and that is the
  // per-byte steps' to do.
  for (; in != in_end && out != out_end; ++in) RunStep(row, *in, out, comment, other);
  state.row = row;
  state.comment += static_cast<int32_t>(comment);
  state.other += static_cast<int32_t>(other);
  console::detail::SkipInput(source, static_cast<size_t>(in - input.data()));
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
