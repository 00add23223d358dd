// Text channels: the standard input, the standard output and named disk
// files, each with its own 128-byte buffer. Bytes pass through untranslated;
// the layer's own rules are CR LF line ends on output, CR (with an LF right
// behind it) as the input line end, byte 26 as the end of the readable data,
// and console output passed on at the end of every write statement while
// files and pipes get whole 128-byte blocks.
//
// No operation fails loudly: a failure leaves its code in PendingIOError and
// returns normally; the program's CheckIO after the statement raises it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "console/checks.h"
#include "console/platform.h"

namespace console {

inline constexpr char kEndOfFile = 26;
inline constexpr int32_t kBufferSize = 128;
inline constexpr int32_t kMaxPathLength = 259;

// The layer's own I/O error codes.
inline constexpr int32_t kErrorNotOpen = 103;
inline constexpr int32_t kErrorNotOpenForInput = 104;
inline constexpr int32_t kErrorNotOpenForOutput = 105;
inline constexpr int32_t kErrorInvalidNumber = 106;

enum class ChannelMode : uint8_t { kClosed, kInput, kOutput };
// kChannelClosed marks a channel that is not open: its statement end records
// 103. Keeping that apart from kNothing lets the common case test one field.
enum class StatementEndAction : uint8_t { kNothing, kWriteBuffer, kChannelClosed };
enum class StandardStream : uint8_t { kNone, kInput, kOutput };

// Zeros with the byte 26 in the extra last place.
constexpr std::array<char, kBufferSize + 1> BufferWithEndMark() {
  std::array<char, kBufferSize + 1> buffer{};
  buffer[kBufferSize] = kEndOfFile;
  return buffer;
}

struct TextChannel {
  platform::Handle handle = platform::kInvalidHandle;
  ChannelMode mode = ChannelMode::kClosed;
  // Output only: number of bytes waiting in the buffer.
  int32_t buffer_position = 0;
  // Input only: number of valid bytes in the buffer; 0 on any other channel.
  int32_t buffer_end = 0;
  // Input: index of the next byte to deliver; on any other channel the last
  // place of the buffer. A byte 26 always stands right behind the valid bytes
  // and in that last place, so a read whose byte is not 26 needs no other
  // test; the real end, a refill and a channel not open for input all go the
  // slow way.
  int32_t read_position = kBufferSize;
  // Output only: 128 while open for output, else 0, so that a write need
  // test nothing else.
  int32_t write_limit = 0;
  StatementEndAction statement_end = StatementEndAction::kChannelClosed;
  // Which standard stream a channel without a path stands for.
  StandardStream standard = StandardStream::kNone;
  // The bound path, ended by a byte 0 as the platform takes it.
  char path[kMaxPathLength + 1] = {};
  // One place more than the 128, for the byte 26 that ends every read.
  std::array<char, kBufferSize + 1> buffer = BufferWithEndMark();
};

// The process's standard channels, bound at start-up and opened on first use.
TextChannel& StandardInput();
TextChannel& StandardOutput();
// Binds both standard channels afresh, closed and empty.
void BindStandardChannels();

void OpenForReading(TextChannel& channel, std::string_view path);
void CreateForWriting(TextChannel& channel, std::string_view path);
void CloseChannel(TextChannel& channel);

void WriteText(TextChannel& channel, std::string_view text);
void WriteInteger(TextChannel& channel, int32_t value, int32_t width);
void WriteReal(TextChannel& channel, long double value, int32_t width, int32_t decimals);
void WriteLineEnd(TextChannel& channel);

char ReadCharSlow(TextChannel& channel);
bool AtEndSlow(TextChannel& channel);
void WriteCharSlow(TextChannel& channel, char byte);
void RunStatementEnd(TextChannel& channel);

std::string ReadLineText(TextChannel& channel);
void SkipLine(TextChannel& channel);
int32_t ReadInteger(TextChannel& channel);

// The per-byte operations keep their common case inline: a byte in the buffer
// that is not the end-of-file character, a free place in an output buffer, and
// the statement end of a file or pipe, which does nothing.
inline char ReadChar(TextChannel& channel) {
  char byte = channel.buffer.data()[channel.read_position];
  if (byte == kEndOfFile) return ReadCharSlow(channel);
  ++channel.read_position;
  return byte;
}

inline bool AtEnd(TextChannel& channel) {
  if (channel.buffer.data()[channel.read_position] != kEndOfFile) return false;
  return AtEndSlow(channel);
}

inline void WriteChar(TextChannel& channel, char byte) {
  if (channel.buffer_position < channel.write_limit) {
    channel.buffer.data()[channel.buffer_position++] = byte;
    return;
  }
  WriteCharSlow(channel, byte);
}

inline void FlushIfConsole(TextChannel& channel) {
  if (channel.statement_end == StatementEndAction::kNothing) return;
  RunStatementEnd(channel);
}

// Bulk access for a loop that takes its bytes one at a time. Where the next
// bytes are already in the buffers, the per-byte operations above only move
// the positions, and a loop may do that itself for a whole run.
//
// The input run: the bytes from the read position up to the next byte 26,
// which is the end mark behind the valid bytes when the data has none. Each
// of them is what ReadChar would deliver; AtEnd says "not yet" after each but
// the last, which is the one that may need a refill. Empty on a channel that
// is not open for input.
inline std::span<const char> InputRun(const TextChannel& channel) {
  if (channel.read_position >= channel.buffer_end) return {};
  const char* start = channel.buffer.data() + channel.read_position;
  size_t rest = static_cast<size_t>(channel.buffer_end - channel.read_position);
  const void* mark = std::memchr(start, kEndOfFile, rest);
  return {start, mark ? static_cast<const char*>(mark) : start + rest};
}

// Passes over the first `count` bytes of the input run, as that many reads.
inline void SkipInput(TextChannel& channel, size_t count) {
  channel.read_position += static_cast<int32_t>(count);
}

// The free places of an output buffer whose statement end does nothing, that
// is of a file or a pipe: there, WriteChar followed by FlushIfConsole only
// stores the byte. Empty on any other channel.
inline std::span<char> OutputRoom(TextChannel& channel) {
  if (channel.statement_end != StatementEndAction::kNothing) return {};
  if (channel.buffer_position >= channel.write_limit) return {};
  return {channel.buffer.data() + channel.buffer_position,
          static_cast<size_t>(channel.write_limit - channel.buffer_position)};
}

// Keeps the first `count` places of the room as written, as that many writes.
inline void CommitOutput(TextChannel& channel, size_t count) {
  channel.buffer_position += static_cast<int32_t>(count);
}

}  // namespace console
