#include "commentmeter/scan_source.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <span>
#include <utility>

#include "commentmeter/scan_classify.h"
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

// The scan of a whole block at once. The bytes fall into a few classes, each
// a set of byte values that the state table treats alike in every state.
// Each class becomes a bit mask of the block; a walk over the masks finds the
// state before each byte, and the counts, the dropped bytes and the mirror's
// runs follow from masks again. The classes and everything the block scan
// does with them are read from the state table here, at compile time.

// What a cell does with its byte, with the mirror byte told only as the byte
// itself or another one.
struct Behaviour {
  bool write;
  bool self;
  char mirror;
  uint8_t comment;
  uint8_t other;
  uint16_t next_row;
  constexpr bool operator==(const Behaviour&) const = default;
};

constexpr Behaviour BehaviourOf(State state, unsigned c) {
  const Cell& cell = kStateTable[Row(state) + c];
  bool self = cell.write && cell.mirror == static_cast<char>(c);
  return {cell.write,   self,       self || !cell.write ? '\0' : cell.mirror,
          cell.comment, cell.other, cell.next_row};
}

constexpr bool SameColumn(unsigned a, unsigned b) {
  for (int state = 0; state < kStateCount; ++state) {
    if (BehaviourOf(static_cast<State>(state), a) != BehaviourOf(static_cast<State>(state), b))
      return false;
  }
  return true;
}

constexpr bool FirstOfColumn(unsigned c) {
  for (unsigned before = 0; before < c; ++before) {
    if (SameColumn(before, c)) return false;
  }
  return true;
}

constexpr size_t kColumnCount = [] {
  size_t count = 0;
  for (unsigned c = 0; c < kRowLength; ++c) count += FirstOfColumn(c);
  return count;
}();

// The first byte value of each column, ascending.
constexpr std::array<unsigned, kColumnCount> kColumnFirst = [] {
  std::array<unsigned, kColumnCount> first{};
  size_t next = 0;
  for (unsigned c = 0; c < kRowLength; ++c) {
    if (FirstOfColumn(c)) first[next++] = c;
  }
  return first;
}();

constexpr size_t ColumnSize(size_t column) {
  size_t size = 0;
  for (unsigned c = 0; c < kRowLength; ++c) size += SameColumn(kColumnFirst[column], c);
  return size;
}

// The class of most bytes has no mask of its own: it is every byte of the
// block that is in no other.
constexpr size_t kDefaultColumn = [] {
  size_t largest = 0;
  for (size_t column = 1; column < kColumnCount; ++column) {
    if (ColumnSize(column) > ColumnSize(largest)) largest = column;
  }
  return largest;
}();

constexpr size_t kClasses = kColumnCount - 1;
constexpr size_t kAllClasses = kColumnCount;  // the default one last
constexpr size_t kMemberCount = kRowLength - ColumnSize(kDefaultColumn);
// Each member costs one comparison of every byte of every block.
static_assert(kMemberCount <= 8, "too many byte values outside the default class");

constexpr size_t ClassOfColumn(size_t column) {
  if (column == kDefaultColumn) return kClasses;
  return column < kDefaultColumn ? column : column - 1;
}

constexpr size_t ClassOf(unsigned c) {
  for (size_t column = 0; column < kColumnCount; ++column) {
    if (SameColumn(kColumnFirst[column], c)) return ClassOfColumn(column);
  }
  return kClasses;
}

constexpr std::array<ClassMember, kMemberCount> kMembers = [] {
  std::array<ClassMember, kMemberCount> members{};
  size_t next = 0;
  for (unsigned c = 0; c < kRowLength; ++c) {
    if (ClassOf(c) != kClasses)
      members[next++] = {static_cast<char>(c), static_cast<uint8_t>(ClassOf(c))};
  }
  return members;
}();

// What each state does with each class, the default one last.
using Rules = std::array<std::array<Behaviour, kAllClasses>, kStateCount>;
constexpr Rules kRules = [] {
  Rules rules{};
  for (int state = 0; state < kStateCount; ++state) {
    for (size_t column = 0; column < kColumnCount; ++column) {
      rules[static_cast<size_t>(state)][ClassOfColumn(column)] =
          BehaviourOf(static_cast<State>(state), kColumnFirst[column]);
    }
  }
  return rules;
}();

// A mask counts each byte once: no cell raises a counter by more than 1.
constexpr bool CountsByOne() {
  for (const auto& row : kRules) {
    for (const Behaviour& rule : row) {
      if (rule.comment > 1 || rule.other > 1) return false;
    }
  }
  return true;
}
static_assert(CountsByOne(), "a cell that raises a counter by more than 1");

// Each mirror byte comes from one of two copies of the block: the block as
// it is, for a state whose mirror bytes are all the bytes themselves, and a
// view in which some classes keep their bytes and the rest are blanks.
constexpr std::array<bool, kStateCount> kWritesAsIs = [] {
  std::array<bool, kStateCount> as_is{};
  for (size_t state = 0; state < kStateCount; ++state) {
    as_is[state] = true;
    for (const Behaviour& rule : kRules[state])
      as_is[state] = as_is[state] && (!rule.write || rule.self);
  }
  return as_is;
}();

constexpr std::array<bool, kClasses> kViewKeeps = [] {
  std::array<bool, kClasses> keeps{};
  for (size_t state = 0; state < kStateCount; ++state) {
    if (kWritesAsIs[state]) continue;
    for (size_t c = 0; c < kClasses; ++c) keeps[c] = keeps[c] || kRules[state][c].self;
  }
  return keeps;
}();

constexpr bool ViewFitsEveryState() {
  for (size_t state = 0; state < kStateCount; ++state) {
    if (kWritesAsIs[state]) continue;
    for (size_t c = 0; c < kAllClasses; ++c) {
      const Behaviour& rule = kRules[state][c];
      if (!rule.write) continue;
      bool kept = c < kClasses && kViewKeeps[c];
      if (rule.self != kept || (!rule.self && rule.mirror != ' ')) return false;
    }
  }
  return true;
}
static_assert(ViewFitsEveryState(), "a state whose mirror is neither its bytes nor the view");

using Classes = BlockClasses<kClasses>;

// The places of the states that write their bytes as they are.
template <size_t... kState>
inline uint64_t AsIs(const uint64_t* in, std::index_sequence<kState...>) {
  return (uint64_t{0} | ... | (kWritesAsIs[kState] ? in[kState] : 0));
}

constexpr bool Written(const Behaviour& rule) { return rule.write; }
constexpr bool Dropped(const Behaviour& rule) { return !rule.write; }
constexpr bool CountsComment(const Behaviour& rule) { return rule.comment != 0; }
constexpr bool CountsOther(const Behaviour& rule) { return rule.other != 0; }

// The places of the word where the rule of the state before the byte and
// the byte's class has `kWhere`: `in` holds the places of each state, `of`
// those of each class. As the states' places split the word, a class whose
// rule has it in every state needs no state at all.
template <bool (*kWhere)(const Behaviour&), size_t kClass, size_t... kState>
inline uint64_t ClassWhere(const uint64_t* in, const uint64_t* of, std::index_sequence<kState...>) {
  constexpr bool kEvery = (kWhere(kRules[kState][kClass]) && ...);
  constexpr bool kAny = (kWhere(kRules[kState][kClass]) || ...);
  if constexpr (kEvery) {
    return of[kClass];
  } else if constexpr (!kAny) {
    return 0;
  } else {
    return of[kClass] & (uint64_t{0} | ... | (kWhere(kRules[kState][kClass]) ? in[kState] : 0));
  }
}

template <bool (*kWhere)(const Behaviour&), size_t... kClass>
inline uint64_t WhereOf(const uint64_t* in, const uint64_t* of, std::index_sequence<kClass...>) {
  return (uint64_t{0} | ... |
          ClassWhere<kWhere, kClass>(in, of, std::make_index_sequence<kStateCount>()));
}

template <bool (*kWhere)(const Behaviour&)>
inline uint64_t Where(const uint64_t* in, const uint64_t* of) {
  return WhereOf<kWhere>(in, of, std::make_index_sequence<kAllClasses>());
}

// The walk needs the states to form two loops through code: one class
// toggles between code and a string, one opens a comment and one closes it,
// and nothing else changes a state. Then the string places of a stretch
// without comments are the prefix parity of its toggles, and only comments
// are walked one by one.
constexpr bool Changes(size_t state, size_t c) {
  return kRules[state][c].next_row != Row(static_cast<State>(state));
}
constexpr bool Leads(size_t state, size_t c, State to) {
  return kRules[state][c].next_row == Row(to);
}

constexpr size_t OnlyClassWhere(bool (*where)(size_t)) {
  size_t found = kAllClasses;
  for (size_t c = 0; c < kAllClasses; ++c) {
    if (!where(c)) continue;
    if (found != kAllClasses) return kAllClasses + 1;
    found = c;
  }
  return found;
}

constexpr size_t kToggle =
    OnlyClassWhere([](size_t c) { return Leads(kCode, c, kString) && Leads(kString, c, kCode); });
constexpr size_t kOpen = OnlyClassWhere([](size_t c) { return Leads(kCode, c, kComment); });
constexpr size_t kClose = OnlyClassWhere([](size_t c) { return Leads(kComment, c, kCode); });
static_assert(kToggle < kClasses && kOpen < kClasses && kClose < kClasses,
              "no single class that toggles strings, opens or closes comments");

constexpr bool OnlyTheLoopsChange() {
  for (size_t c = 0; c < kAllClasses; ++c) {
    if (Changes(kCode, c) != (c == kToggle || c == kOpen)) return false;
    if (Changes(kString, c) != (c == kToggle)) return false;
    if (Changes(kComment, c) != (c == kClose)) return false;
  }
  return true;
}
static_assert(OnlyTheLoopsChange(), "a state change that the walk does not follow");

// Bit i becomes the parity of bits 0 to i.
inline uint64_t PrefixParity(uint64_t bits) {
  bits ^= bits << 1;
  bits ^= bits << 2;
  bits ^= bits << 4;
  bits ^= bits << 8;
  bits ^= bits << 16;
  bits ^= bits << 32;
  return bits;
}

// The state before each of the places `ahead` of one word, from `state`
// before the first of them: the string and the comment places are added to
// `in`, the rest are code. Returns the state after the last place.
inline State WalkWord(State state, uint64_t ahead, const uint64_t* of, uint64_t* in) {
  for (;;) {
    if (state == kComment) {
      uint64_t closes = of[kClose] & ahead;
      if (closes == 0) {
        in[kComment] |= ahead;
        return kComment;
      }
      uint64_t through = closes ^ (closes - 1);
      in[kComment] |= ahead & through;
      ahead &= ~through;
    }
    // Code or a string up to the first open that lies in code.
    uint64_t toggles = of[kToggle] & ahead;
    uint64_t after = PrefixParity(toggles);
    if (state == kString) after = ~after;
    uint64_t before = after ^ toggles;
    uint64_t opens = of[kOpen] & ahead & ~before;
    if (opens == 0) {
      in[kString] |= before & ahead;
      return after >> 63 ? kString : kCode;
    }
    uint64_t below = (opens & (~opens + 1)) - 1;
    in[kString] |= before & ahead & below;
    ahead &= ~(opens ^ (opens - 1));
    state = kComment;
  }
}

// The bits of a block's two words that are set in `of` and `where`,
// counted without a library call on processors that have no instruction
// for it: each word's counts per 4 bits, then both words' added per byte.
inline uint32_t BitCount(const uint64_t (&of)[kBlockWords], const uint64_t (&where)[kBlockWords]) {
  uint64_t sum = 0;
  for (size_t word = 0; word < kBlockWords; ++word) {
    uint64_t bits = of[word] & where[word];
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    sum += (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  }
  return static_cast<uint32_t>((sum * 0x0101010101010101u) >> 56);
}

// The places before `place` (0 to 128), as the two words of a block.
inline void PlacesBefore(size_t place, uint64_t (&places)[kBlockWords]) {
  uint64_t low = (uint64_t{1} << (place % 64)) - 1;
  places[0] = place < 64 ? low : ~uint64_t{0};
  places[1] = place < 64 ? 0 : place < 128 ? low : ~uint64_t{0};
}

// Copies `count` bytes in pieces of 16; both sides have room for the last.
inline void CopyRun(char* to, const char* from, size_t count) {
  std::memcpy(to, from, 16);
  for (size_t done = 16; done < count; done += 16)
    [[unlikely]] std::memcpy(to + done, from + done, 16);
}

// A block scanned: which of its bytes write a mirror byte and which count
// as comment or other, the state after it and its mirror.
struct BlockScan {
  uint64_t kept[kBlockWords];
  uint64_t comment[kBlockWords];
  uint64_t other[kBlockWords];
  State end_state;
  size_t mirror_length;
  alignas(16) char mirror[kBlockSize + kCopySlack];
};

// Scans the bytes from `first` to `last` (exclusive, at most 128) of the
// 128-byte block `block`, starting in `state`.
void ScanBlock(const char* block, size_t first, size_t last, State state, BlockScan& scan) {
  Classes classes;
  ClassifyBlock<kMembers, kViewKeeps>(block, classes);
  // The places of the run: in the common case, the whole block.
  uint64_t run[kBlockWords] = {~uint64_t{0}, ~uint64_t{0}};
  if (first != 0 || last != kBlockSize) [[unlikely]] {
    uint64_t before_first[kBlockWords];
    uint64_t before_last[kBlockWords];
    PlacesBefore(first, before_first);
    PlacesBefore(last, before_last);
    for (size_t word = 0; word < kBlockWords; ++word)
      run[word] = before_last[word] & ~before_first[word];
  }
  uint64_t as_is[kBlockWords];
  uint64_t dropped[kBlockWords];
  for (size_t word = 0; word < kBlockWords; ++word) {
    uint64_t valid = run[word];
    uint64_t of[kAllClasses];
    uint64_t members = 0;
#pragma GCC unroll 8
    for (size_t c = 0; c < kClasses; ++c) {
      of[c] = classes.masks[c][word] & valid;
      members |= of[c];
    }
    of[kClasses] = valid & ~members;
    uint64_t in[kStateCount] = {};
    state = WalkWord(state, valid, of, in);
    in[kCode] = valid & ~in[kString] & ~in[kComment];
    as_is[word] = AsIs(in, std::make_index_sequence<kStateCount>());
    dropped[word] = Where<Dropped>(in, of);
    scan.kept[word] = Where<Written>(in, of);
    scan.comment[word] = Where<CountsComment>(in, of);
    scan.other[word] = Where<CountsOther>(in, of);
  }
  scan.end_state = state;
  // The mirror: the chosen bytes, in runs between the bytes that leave
  // nothing. A block without a comment byte is its view.
  alignas(16) char choice[kBlockSize + kCopySlack];
  const char* chosen = classes.view;
  if ((as_is[0] | as_is[1]) != 0) {
    ChooseBytes(block, classes.view, as_is, choice);
    chosen = choice;
  }
  char* out = scan.mirror;
  size_t from = first;
  for (size_t word = 0; word < kBlockWords; ++word) {
    for (uint64_t drops = dropped[word]; drops != 0; drops &= drops - 1) {
      size_t place = word * 64 + static_cast<unsigned>(std::countr_zero(drops));
      CopyRun(out, chosen + from, place - from);
      out += place - from;
      from = place + 1;
    }
  }
  CopyRun(out, chosen + from, last - from);
  out += last - from;
  scan.mirror_length = static_cast<size_t>(out - scan.mirror);
}

// The place in the block of the byte that writes mirror byte `index`.
size_t PlaceOfMirrorByte(const BlockScan& scan, size_t index) {
  for (size_t word = 0; word < kBlockWords; ++word) {
    for (uint64_t kept = scan.kept[word]; kept != 0; kept &= kept - 1) {
      if (index-- == 0) return word * 64 + static_cast<size_t>(std::countr_zero(kept));
    }
  }
  return kBlockSize;
}

// As many bytes as the per-byte steps would take with every read delivering
// a buffered byte and no count passing its limit: the whole input run, each
// byte's read and write, up to the AtEnd after its last byte, which may
// need a refill and is left to the caller (the AtEnd after every other byte
// finds the next one buffered). Nothing there can fail but the one write
// that finds the mirror buffer full, which is made as that byte's write and
// checked as it. Returns whether it took the run.
bool ScanRun(console::TextChannel& source, console::TextChannel& mirror, ScanState& state) {
  std::span<const char> input = console::detail::InputRun(source);
  if (input.empty()) return false;
  size_t count = input.size();
  // Each byte adds at most 1 to a count, so within this bound no checked
  // addition of the per-byte steps could fail.
  if (static_cast<int64_t>(count) > int64_t{INT32_MAX} - std::max(state.comment, state.other))
    return false;
  // Only a file or a pipe takes the mirror in blocks.
  if (mirror.mode != console::ChannelMode::kOutput ||
      mirror.flush != console::FlushAction::kNothing)
    return false;
  const char* block = source.buffer.data();
  size_t first = static_cast<size_t>(input.data() - block);
  BlockScan scan;
  ScanBlock(block, first, first + count,
            static_cast<State>(static_cast<size_t>(state.row - kStateTable.data()) / kRowLength),
            scan);
  std::span<char> room = console::detail::OutputRoom(mirror);
  size_t length = scan.mirror_length;
  size_t fits = std::min(length, room.size());
  std::memcpy(room.data(), scan.mirror, fits);
  console::detail::CommitOutput(mirror, fits);
  if (fits < length) {
    // The write of the next byte finds the buffer full and writes it out.
    console::detail::WriteCharSlow(mirror, scan.mirror[fits]);
    if (console::PendingIOError != 0) {
      // It failed as that byte's own write would: the bytes before it are
      // counted and it is read, no more.
      size_t place = PlaceOfMirrorByte(scan, fits);
      uint64_t before[kBlockWords];
      PlacesBefore(place, before);
      state.comment += static_cast<int32_t>(BitCount(scan.comment, before));
      state.other += static_cast<int32_t>(BitCount(scan.other, before));
      console::detail::SkipInput(source, place + 1 - first);
      CheckIO();
    }
    room = console::detail::OutputRoom(mirror);
    std::memcpy(room.data(), scan.mirror + fits + 1, length - fits - 1);
    console::detail::CommitOutput(mirror, length - fits - 1);
  }
  const uint64_t all[kBlockWords] = {~uint64_t{0}, ~uint64_t{0}};
  state.comment += static_cast<int32_t>(BitCount(scan.comment, all));
  state.other += static_cast<int32_t>(BitCount(scan.other, all));
  state.row = &kStateTable[Row(scan.end_state)];
  console::detail::SkipInput(source, count);
  return true;
}

// One write statement of the scan: a byte to the mirror.
inline void Mirror(console::TextChannel& mirror, char byte) {
  console::WriteChar(mirror, byte);
  console::FlushIfConsole(mirror);
  CheckIO();
}

// The scan's steps byte by byte, read, act, AtEnd, each checked; after each
// AtEnd, the run of bytes buffered behind it as one block where it can be.
void Scan(console::TextChannel& source, console::TextChannel& mirror, ScanState& state) {
  for (;;) {
    char c = console::ReadChar(source);
    CheckIO();
    const Cell& cell = Step(state.row, c);
    if (cell.write) Mirror(mirror, cell.mirror);
    state.comment = CheckedAdd(state.comment, cell.comment);
    state.other = CheckedAdd(state.other, cell.other);
    for (;;) {
      bool at_end = console::AtEnd(source);
      CheckIO();
      if (at_end) return;
      if (!ScanRun(source, mirror, state)) break;
    }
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
