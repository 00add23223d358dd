// The text channels on Win32 files, pipes and standard handles.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "console/text_channel.h"
#include "tests/support/temp_dir.h"

namespace console {
namespace {

using test_support::TempDir;

std::string ReadAll(TextChannel& channel) {
  std::string text;
  while (!AtEnd(channel)) text += ReadChar(channel);
  return text;
}

TEST(Win32ChannelTest, ReadingStopsAtTheEndOfFileCharacter) {
  struct Case {
    std::string content;
    std::string delivered;
  } cases[] = {{"", ""},
               {"ab\x1a"
                "cd",
                "ab"},
               {std::string(128, 'x'), std::string(128, 'x')}};
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("in.txt", c.content);
    TextChannel channel;
    PendingIOError = 0;
    OpenForReading(channel, dir.File("in.txt"));
    EXPECT_EQ(ReadAll(channel), c.delivered);
    EXPECT_EQ(ReadChar(channel), kEndOfFile);
    EXPECT_EQ(ReadChar(channel), kEndOfFile);
    CloseChannel(channel);
    EXPECT_EQ(PendingIOError, 0);
  }
}

TEST(Win32ChannelTest, AFileGetsItsBytesInBlocksOf128) {
  TempDir dir;
  TextChannel channel;
  PendingIOError = 0;
  CreateForWriting(channel, dir.File("out.txt"));
  WriteText(channel, std::string(200, 'a'));
  WriteLineEnd(channel);
  EXPECT_EQ(dir.Read("out.txt"), std::string(128, 'a'));
  CloseChannel(channel);
  EXPECT_EQ(dir.Read("out.txt"), std::string(200, 'a') + "\r\n");
  EXPECT_EQ(PendingIOError, 0);
}

TEST(Win32ChannelTest, OpenFailuresRecordTheSystemsNumbers) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  dir.Write("held.cmt", "");
  TextChannel holder;
  CreateForWriting(holder, dir.File("held.cmt"));
  struct Case {
    std::string path;
    bool for_reading;
    int32_t code;
  } cases[] = {
      {dir.File("missing.dpr"), true, 2}, {dir.File("no\\x.dpr"), true, 3},
      {dir.File("no\\x.cmt"), false, 3},  {dir.File("folder"), true, 5},
      {dir.File("held.cmt"), false, 32},  {dir.File("bad\"name"), false, 123},
  };
  for (const Case& c : cases) {
    TextChannel channel;
    PendingIOError = 0;
    if (c.for_reading) {
      OpenForReading(channel, c.path);
    } else {
      CreateForWriting(channel, c.path);
    }
    EXPECT_EQ(PendingIOError, c.code) << c.path;
    EXPECT_EQ(channel.mode, ChannelMode::kClosed) << c.path;
  }
  CloseChannel(holder);
  PendingIOError = 0;
}

// Standard handles of this process on other files for one test.
class StandardHandles {
 public:
  StandardHandles(HANDLE input, HANDLE output)
      : input_(GetStdHandle(STD_INPUT_HANDLE)), output_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    SetStdHandle(STD_INPUT_HANDLE, input);
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    BindStandardChannels();
  }
  ~StandardHandles() {
    SetStdHandle(STD_INPUT_HANDLE, input_);
    SetStdHandle(STD_OUTPUT_HANDLE, output_);
    BindStandardChannels();
  }

 private:
  HANDLE input_;
  HANDLE output_;
};

// A pipe is no console: a statement end passes nothing on, the close does.
TEST(Win32ChannelTest, StandardOutputToAPipeWaitsForAWholeBlock) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  {
    StandardHandles handles(GetStdHandle(STD_INPUT_HANDLE), write_end);
    PendingIOError = 0;
    WriteText(StandardOutput(), "prompt: ");
    FlushIfConsole(StandardOutput());
    DWORD available = 1;
    PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr);
    EXPECT_EQ(available, 0u);
    CloseChannel(StandardOutput());
    PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr);
    EXPECT_EQ(available, 8u);
    EXPECT_EQ(PendingIOError, 0);
  }
  CloseHandle(read_end);
  CloseHandle(write_end);
}

// A writer that has gone is the end of the data, not a failure.
TEST(Win32ChannelTest, StandardInputFromAPipeEndsWhenTheWriterGoes) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  DWORD written = 0;
  WriteFile(write_end, "abc\r\ndef", 8, &written, nullptr);
  CloseHandle(write_end);
  {
    StandardHandles handles(read_end, GetStdHandle(STD_OUTPUT_HANDLE));
    PendingIOError = 0;
    EXPECT_EQ(ReadLineText(StandardInput()), "abc");
    SkipLine(StandardInput());
    EXPECT_EQ(ReadLineText(StandardInput()), "def");
    EXPECT_TRUE(AtEnd(StandardInput()));
    EXPECT_EQ(PendingIOError, 0);
  }
  CloseHandle(read_end);
}

// A character device gets every statement at once.
TEST(Win32ChannelTest, TheNullDeviceCountsAsAConsole) {
  TextChannel channel;
  PendingIOError = 0;
  CreateForWriting(channel, "NUL");
  EXPECT_EQ(channel.flush, FlushAction::kWriteBuffer);
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 0);
}

}  // namespace
}  // namespace console
