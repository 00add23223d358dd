#include "console/text_channel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "console/integer_token.h"
#include "console/number_format.h"

namespace console {
namespace {

TextChannel standard_input;
TextChannel standard_output;

void Record(int32_t code) { PendingIOError = code; }
void RecordPlatformError() { Record(static_cast<int32_t>(platform::GetLastError())); }

// A disk channel closes its handle; a standard channel leaves its stream open.
bool OwnsHandle(const TextChannel& channel) { return channel.standard == StandardStream::kNone; }

void EmptyBuffer(TextChannel& channel) {
  channel.read_position = 0;
  channel.read_end = 0;
  channel.buffer_end = 0;
  channel.write_position = 0;
}

void ChooseInputActions(TextChannel& channel) {
  channel.mode = ChannelMode::kInput;
  channel.write_end = 0;
  channel.flush = FlushAction::kNothing;
}

void ChooseOutputActions(TextChannel& channel) {
  channel.mode = ChannelMode::kOutput;
  channel.write_end = kBufferSize;
  channel.flush = FlushAction::kNothing;
}

void MarkClosed(TextChannel& channel) {
  channel.mode = ChannelMode::kClosed;
  channel.handle = platform::kInvalidHandle;
  channel.write_end = 0;
  channel.flush = FlushAction::kRecordNotOpen;
  EmptyBuffer(channel);
}

// A console gets the buffer at every flush; a disk file or a pipe only in
// whole blocks. A handle of no known type is refused.
void ChooseFlush(TextChannel& channel) {
  switch (platform::GetFileType(channel.handle)) {
    case platform::FileType::kCharDevice:
      channel.flush = FlushAction::kWriteBuffer;
      return;
    case platform::FileType::kDiskOrPipe:
      return;
    case platform::FileType::kUnknown:
      if (OwnsHandle(channel)) platform::CloseHandle(channel.handle);
      MarkClosed(channel);
      Record(kErrorNotOpenForOutput);
      return;
  }
}

// Gets the handle for the channel; false (with the error recorded) if none.
// A file for writing made from another file is created apart from it.
bool AcquireHandle(TextChannel& channel, platform::Access access, const char* origin = nullptr) {
  if (channel.standard != StandardStream::kNone) {
    channel.handle = platform::GetStdHandle(channel.standard == StandardStream::kInput
                                                ? platform::StdStream::kInput
                                                : platform::StdStream::kOutput);
  } else if (origin != nullptr) {
    channel.handle = platform::CreateFileFrom(channel.path, origin);
  } else {
    channel.handle = platform::CreateFile(channel.path, access);
  }
  if (channel.handle != platform::kInvalidHandle) return true;
  MarkClosed(channel);
  RecordPlatformError();
  return false;
}

void OpenStandardInput(TextChannel& channel) {
  EmptyBuffer(channel);
  ChooseInputActions(channel);
  AcquireHandle(channel, platform::Access::kRead);
}

void OpenStandardOutput(TextChannel& channel) {
  EmptyBuffer(channel);
  ChooseOutputActions(channel);
  if (AcquireHandle(channel, platform::Access::kWrite)) ChooseFlush(channel);
}

using PathText = char[kMaxPathLength + 1];

// A path that a channel cannot hold, or that the file system would read
// short at a byte 0, is refused rather than shortened: a shortened path
// names another file. Returns the error number of a refusal, else 0.
uint32_t CopyPath(std::string_view path, PathText& out) {
  out[0] = '\0';
  if (path.size() > static_cast<size_t>(kMaxPathLength)) return platform::kErrorPathNotFound;
  if (path.find('\0') != std::string_view::npos) return platform::kErrorInvalidName;
  std::memcpy(out, path.data(), path.size());
  out[path.size()] = '\0';
  return 0;
}

bool StorePath(TextChannel& channel, std::string_view path) {
  uint32_t error = CopyPath(path, channel.path);
  if (error != 0) Record(static_cast<int32_t>(error));
  return error == 0;
}

void OpenDiskChannel(TextChannel& channel, std::string_view path, platform::Access access,
                     const char* origin = nullptr) {
  if (channel.mode != ChannelMode::kClosed) {
    CloseChannel(channel);
    // A close whose last block failed leaves the channel open; its handle
    // must not outlive the channel's new binding.
    if (channel.mode != ChannelMode::kClosed && OwnsHandle(channel)) {
      platform::CloseHandle(channel.handle);
    }
  }
  // A channel without a path stands for the standard stream of its direction.
  channel.standard = !path.empty()                       ? StandardStream::kNone
                     : access == platform::Access::kRead ? StandardStream::kInput
                                                         : StandardStream::kOutput;
  EmptyBuffer(channel);
  if (access == platform::Access::kRead) {
    ChooseInputActions(channel);
  } else {
    ChooseOutputActions(channel);
  }
  if (!StorePath(channel, path)) {
    MarkClosed(channel);
    return;
  }
  if (AcquireHandle(channel, access, origin) && access == platform::Access::kWrite) {
    ChooseFlush(channel);
  }
}

// Writes out the buffered bytes; on failure they are lost all the same.
bool TransferOutput(TextChannel& channel) {
  int32_t pending = channel.write_position;
  channel.write_position = 0;
  if (pending == 0) return true;
  if (platform::WriteFile(channel.handle, channel.buffer.data(), pending)) return true;
  RecordPlatformError();
  return false;
}

bool ReadyForOutput(TextChannel& channel) {
  if (channel.mode == ChannelMode::kOutput) return true;
  if (channel.standard == StandardStream::kOutput) {
    OpenStandardOutput(channel);
    return channel.mode == ChannelMode::kOutput;
  }
  Record(kErrorNotOpenForOutput);
  return false;
}

bool ReadyForInput(TextChannel& channel) {
  if (channel.mode == ChannelMode::kInput) return true;
  if (channel.standard == StandardStream::kInput) {
    OpenStandardInput(channel);
    return channel.mode == ChannelMode::kInput;
  }
  Record(kErrorNotOpenForInput);
  return false;
}

// Appends `count` bytes, taken from `data` or, when it is null, blanks. A
// failed block drops the rest of this write.
bool AppendBytes(TextChannel& channel, const char* data, size_t count) {
  while (count > 0) {
    if (channel.write_position == kBufferSize && !TransferOutput(channel)) return false;
    size_t room = static_cast<size_t>(kBufferSize - channel.write_position);
    size_t chunk = count < room ? count : room;
    char* place = channel.buffer.data() + channel.write_position;
    if (data != nullptr) {
      std::memcpy(place, data, chunk);
      data += chunk;
    } else {
      std::memset(place, ' ', chunk);
    }
    channel.write_position += static_cast<int32_t>(chunk);
    count -= chunk;
  }
  return true;
}

void WritePadded(TextChannel& channel, const char* text, int length, int32_t width) {
  if (!ReadyForOutput(channel)) return;
  if (width > length && !AppendBytes(channel, nullptr, static_cast<size_t>(width - length))) return;
  AppendBytes(channel, text, static_cast<size_t>(length));
}

// Makes sure a byte can be looked at: returns false at the physical end or on
// a failed read (recorded), where the reader sees the end-of-file character.
bool FillBuffer(TextChannel& channel) {
  if (channel.read_position < channel.buffer_end) return true;
  if (!ReadyForInput(channel)) return false;
  if (channel.read_position < channel.buffer_end) return true;
  int32_t count = 0;
  bool ok = platform::ReadFile(channel.handle, channel.buffer.data(), kBufferSize, &count);
  channel.read_position = 0;
  if (!ok && platform::GetLastError() != platform::kErrorBrokenPipe) {
    channel.read_end = 0;
    channel.buffer_end = 0;
    RecordPlatformError();
    return false;
  }
  if (!ok || count == 0) {
    // The physical end stays in the buffer as one byte 26, so every later
    // read meets it again without asking the platform.
    channel.buffer[0] = kEndOfFile;
    count = 1;
  }
  channel.buffer_end = count;
  // Found once for the block, so that every read before it needs no test
  // of its byte.
  const void* mark = std::memchr(channel.buffer.data(), kEndOfFile, static_cast<size_t>(count));
  channel.read_end =
      mark ? static_cast<int32_t>(static_cast<const char*>(mark) - channel.buffer.data()) : count;
  return true;
}

// The next byte without consuming it.
char PeekByte(TextChannel& channel) {
  if (!FillBuffer(channel)) return kEndOfFile;
  return channel.buffer[static_cast<size_t>(channel.read_position)];
}

// Consumes the byte that PeekByte showed; the end-of-file character stays.
void Consume(TextChannel& channel, char byte) {
  if (byte != kEndOfFile) ++channel.read_position;
}

bool IsBlankOrControl(char byte) {
  return static_cast<unsigned char>(byte) <= 32 && byte != kEndOfFile;
}

}  // namespace

TextChannel& StandardInput() { return standard_input; }
TextChannel& StandardOutput() { return standard_output; }

void BindStandardChannels() {
  standard_input = TextChannel{};
  standard_input.standard = StandardStream::kInput;
  standard_output = TextChannel{};
  standard_output.standard = StandardStream::kOutput;
}

void OpenForReading(TextChannel& channel, std::string_view path) {
  OpenDiskChannel(channel, path, platform::Access::kRead);
}

void CreateForWriting(TextChannel& channel, std::string_view path) {
  OpenDiskChannel(channel, path, platform::Access::kWrite);
}

void CreateForWriting(TextChannel& channel, std::string_view path, std::string_view origin) {
  // An origin that no channel could open by its name is no file to keep
  // apart: an empty one stands for standard input.
  PathText origin_path;
  bool named = !origin.empty() && CopyPath(origin, origin_path) == 0;
  OpenDiskChannel(channel, path, platform::Access::kWrite, named ? origin_path : nullptr);
}

void CloseChannel(TextChannel& channel) {
  switch (channel.mode) {
    case ChannelMode::kClosed:
      if (channel.standard != StandardStream::kInput) Record(kErrorNotOpen);
      return;
    case ChannelMode::kOutput:
      if (!TransferOutput(channel)) return;
      break;
    case ChannelMode::kInput:
      break;
  }
  if (OwnsHandle(channel)) {
    platform::Handle handle = channel.handle;
    MarkClosed(channel);
    if (!platform::CloseHandle(handle)) RecordPlatformError();
  }
}

void WriteText(TextChannel& channel, std::string_view text) {
  if (!ReadyForOutput(channel)) return;
  AppendBytes(channel, text.data(), text.size());
}

void detail::WriteCharSlow(TextChannel& channel, char byte) {
  if (!ReadyForOutput(channel)) return;
  if (channel.write_position == kBufferSize && !TransferOutput(channel)) return;
  channel.buffer[static_cast<size_t>(channel.write_position++)] = byte;
}

void WriteInteger(TextChannel& channel, int32_t value, int32_t width) {
  char text[12];
  int length = FormatInteger(value, text);
  WritePadded(channel, text, length, width);
}

void WriteReal(TextChannel& channel, Extended value, int32_t width, int32_t decimals) {
  char text[kMaxRealText];
  int length = FormatReal(value, width, decimals, text);
  WritePadded(channel, text, length, width);
}

void WriteLineEnd(TextChannel& channel) {
  WriteText(channel, "\r\n");
  FlushIfConsole(channel);
}

void detail::FlushSlow(TextChannel& channel) {
  switch (channel.mode) {
    case ChannelMode::kClosed:
      Record(kErrorNotOpen);
      return;
    case ChannelMode::kInput:
      return;
    case ChannelMode::kOutput:
      if (channel.flush == FlushAction::kWriteBuffer) TransferOutput(channel);
      return;
  }
}

char detail::ReadCharSlow(TextChannel& channel) {
  char byte = PeekByte(channel);
  Consume(channel, byte);
  return byte;
}

bool detail::AtEndSlow(TextChannel& channel) { return PeekByte(channel) == kEndOfFile; }

std::string ReadLineText(TextChannel& channel) { return ReadLineText(channel, SIZE_MAX); }

std::string ReadLineText(TextChannel& channel, size_t limit) {
  std::string line;
  for (;;) {
    if (!FillBuffer(channel)) return line;
    // Up to the read end there is no byte 26, so only a CR can end the line.
    const char* start = channel.buffer.data() + channel.read_position;
    const char* end = channel.buffer.data() + channel.read_end;
    const char* stop = start;
    while (stop < end && *stop != '\r') ++stop;
    size_t length = static_cast<size_t>(stop - start);
    line.append(start, std::min(length, limit - line.size()));
    channel.read_position += static_cast<int32_t>(length);
    // A byte still buffered is the CR or a byte 26; either ends the line.
    if (channel.read_position < channel.buffer_end) return line;
  }
}

void SkipLine(TextChannel& channel) {
  for (;;) {
    char byte = PeekByte(channel);
    if (byte == kEndOfFile) return;
    Consume(channel, byte);
    if (byte == '\r') break;
  }
  char next = PeekByte(channel);
  if (next == '\n') Consume(channel, next);
}

int32_t ReadInteger(TextChannel& channel) {
  char byte = PeekByte(channel);
  while (IsBlankOrControl(byte)) {
    Consume(channel, byte);
    byte = PeekByte(channel);
  }
  if (byte == kEndOfFile) return 0;
  constexpr int kMaxToken = 32;
  char token[kMaxToken];
  int length = 0;
  while (length < kMaxToken && static_cast<unsigned char>(byte) > 32) {
    token[length++] = byte;
    Consume(channel, byte);
    if (length < kMaxToken) byte = PeekByte(channel);
  }
  int32_t value = 0;
  if (!ParseIntegerToken(std::string_view(token, static_cast<size_t>(length)), &value)) {
    Record(kErrorInvalidNumber);
    return 0;
  }
  return value;
}

}  // namespace console
