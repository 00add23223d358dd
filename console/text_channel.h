// Text channels: the standard input, the standard output and named disk
// files, each with its own buffer of kBufferSize bytes. Bytes pass through
// untranslated; the layer's own rules are CR LF line ends on output, CR (with
// an LF right behind it) as the input line end, byte 26 as the end of the
// readable data, and console output passed on at the end of every write
// statement while files and pipes get whole blocks of kBufferSize bytes.
//
// No operation fails loudly: a failure leaves its code in PendingIOError and
// returns normally; the program's CheckIO after the statement raises it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/checks.h"
#include "console/extended.h"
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
// What FlushIfConsole does, the end of a write statement: nothing (a file or
// a pipe, or an input channel), write out the buffer (a console), or record
// 103 (a channel that is not open). Keeping the last apart from kNothing lets
// the common case test one field.
enum class FlushAction : uint8_t { kNothing, kWriteBuffer, kRecordNotOpen };
enum class StandardStream : uint8_t { kNone, kInput, kOutput };

// The positions come in two pairs, one for each direction, and each pair
// bounds what the inline operations below may take or fill without a call:
// reads take from read_position up to read_end, writes fill from
// write_position up to write_end. Both pairs are empty on a channel that is
// not open in their direction, so its first use goes the slow way.
struct TextChannel {
  platform::Handle handle = platform::kInvalidHandle;
  ChannelMode mode = ChannelMode::kClosed;
  // Input: the index of the next byte to deliver, and the place of the first
  // byte 26 in the buffer, or the end of the valid bytes when they hold none.
  // A read that reaches read_end meets the end of the data or needs a refill.
  int32_t read_position = 0;
  int32_t read_end = 0;
  // Input only: the number of valid bytes in the buffer, the byte 26 that
  // stands for the physical end included.
  int32_t buffer_end = 0;
  // Output: the number of bytes waiting in the buffer, and kBufferSize while
  // the channel is open for output, else 0.
  int32_t write_position = 0;
  int32_t write_end = 0;
  FlushAction flush = FlushAction::kRecordNotOpen;
  // Which standard stream a channel without a path stands for.
  StandardStream standard = StandardStream::kNone;
  // The bound path, ended by a byte 0 as the platform takes it.
  char path[kMaxPathLength + 1] = {};
  std::array<char, kBufferSize> buffer = {};
};

// The process's standard channels, bound at start-up and opened on first use.
TextChannel& StandardInput();
TextChannel& StandardOutput();
// Binds both standard channels afresh, closed and empty.
void BindStandardChannels();

void OpenForReading(TextChannel& channel, std::string_view path);
void CreateForWriting(TextChannel& channel, std::string_view path);
// CreateForWriting for a file made from the file at `origin`. When both
// paths name one existing file, 32 is recorded and the file is left as it
// was: emptying it would destroy the origin before it is read. So it is
// when the origin cannot be looked at, other than for being missing: that
// error is recorded, as nobody can tell whether it is the file. A file that
// is created gets no permission the origin lacks, so that what is made from
// it is not readable by more users than it.
void CreateForWriting(TextChannel& channel, std::string_view path, std::string_view origin);
void CloseChannel(TextChannel& channel);

void WriteText(TextChannel& channel, std::string_view text);
void WriteInteger(TextChannel& channel, int32_t value, int32_t width);
void WriteReal(TextChannel& channel, Extended value, int32_t width, int32_t decimals);
void WriteLineEnd(TextChannel& channel);

std::string ReadLineText(TextChannel& channel);
// ReadLineText that keeps at most `limit` bytes of the line and passes over
// the rest of it, so that an endless line is read in constant memory.
std::string ReadLineText(TextChannel& channel, size_t limit);
void SkipLine(TextChannel& channel);
int32_t ReadInteger(TextChannel& channel);

// The slow paths of the inline operations below, and bulk access to the
// buffers for the one loop that needs it (the comment scan). Not for use
// elsewhere: each keeps the positions in step with what the per-byte
// operations would have done, and nothing else.
namespace detail {

char ReadCharSlow(TextChannel& channel);
bool AtEndSlow(TextChannel& channel);
void WriteCharSlow(TextChannel& channel, char byte);
void FlushSlow(TextChannel& channel);

// The input run: the bytes from the read position up to the next byte 26 or
// the end of the buffered bytes. Each of them is what ReadChar would deliver;
// AtEnd says "not yet" after each but the last, which is the one that may
// need a refill. Empty on a channel that is not open for input.
inline std::span<const char> InputRun(const TextChannel& channel) {
  return {channel.buffer.data() + channel.read_position,
          static_cast<size_t>(channel.read_end - channel.read_position)};
}

// Passes over the first `count` bytes of the input run, as that many reads.
inline void SkipInput(TextChannel& channel, size_t count) {
  channel.read_position += static_cast<int32_t>(count);
}

// The free places of an output buffer whose flush does nothing, that is of a
// file or a pipe: there, WriteChar followed by FlushIfConsole only stores the
// byte. Empty on any other channel.
inline std::span<char> OutputRoom(TextChannel& channel) {
  if (channel.flush != FlushAction::kNothing) return {};
  return {channel.buffer.data() + channel.write_position,
          static_cast<size_t>(channel.write_end - channel.write_position)};
}

// Keeps the first `count` places of the room as written, as that many writes.
inline void CommitOutput(TextChannel& channel, size_t count) {
  channel.write_position += static_cast<int32_t>(count);
}

}  // namespace detail

// The per-byte operations keep their common case inline: a byte before the
// read end, a free place in an output buffer, and the flush of a file or
// pipe, which does nothing.
inline char ReadChar(TextChannel& channel) {
  if (channel.read_position < channel.read_end) [[likely]] {
    return channel.buffer.data()[channel.read_position++];
  }
  return detail::ReadCharSlow(channel);
}

inline bool AtEnd(TextChannel& channel) {
  if (channel.read_position < channel.read_end) [[likely]] return false;
  return detail::AtEndSlow(channel);
}

inline void WriteChar(TextChannel& channel, char byte) {
  if (channel.write_position < channel.write_end) [[likely]] {
    channel.buffer.data()[channel.write_position++] = byte;
    return;
  }
  detail::WriteCharSlow(channel, byte);
}

// Ends a write statement: a console gets the buffered bytes.
inline void FlushIfConsole(TextChannel& channel) {
  if (channel.flush == FlushAction::kNothing) [[likely]] return;
  detail::FlushSlow(channel);
}

}  // namespace console
