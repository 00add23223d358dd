// The text channels on Win32 files, pipes and standard handles.
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "console/text_channel.h"
#include "console/text_channel_test_fixture.h"
#include "tests/support/temp_dir.h"

namespace console {

// A write to a pipe without reader fails; no signal comes of it.
void LetBrokenPipesFailWrites() {}

// The handle beneath the descriptor, which is what the layer holds.
bool DescriptorIsOpen(int fd) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD flags = 0;
  return handle != INVALID_HANDLE_VALUE && GetHandleInformation(handle, &flags);
}

namespace {

using test_support::TempDir;

// A name the system refuses is 123 as a name holding a byte zero is; the
// other failures of an open are the same on every system.
TEST(Win32ChannelTest, OpenFailuresRecordTheSystemsNumbers) {
  TempDir dir;
  for (const char* name : {"bad\"name", "a<b", "a>b", "a|b", "a?b", "a*b"}) {
    TextChannel channel;
    PendingIOError = 0;
    CreateForWriting(channel, dir.File(name));
    EXPECT_EQ(PendingIOError, 123) << name;
    EXPECT_EQ(channel.mode, ChannelMode::kClosed) << name;
    PendingIOError = 0;
    OpenForReading(channel, dir.File(name));
    EXPECT_EQ(PendingIOError, 123) << name;
  }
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
