// Text channels on files in a folder of their own, through the layer's own
// calls only: the cases that every system runs.
#include "console/text_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/text_channel_test_fixture.h"

namespace console {
namespace {

// Reading single bytes.

TEST_F(ChannelTest, EmptyFileGivesTheEndOfFileCharacterForEver) {
  // Byte 26 is a value that can be read again and again, not a signal given once, so a loop that
  // reads with ReadChar has to ask AtEnd or compare with kEndOfFile to stop. The line and number
  // reads that follow return "" and 0 here and record no error.
  TextChannel channel;
  OpenOn(channel, "");
  EXPECT_EQ(ReadChar(channel), kEndOfFile);
  EXPECT_TRUE(AtEnd(channel));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadChar(channel), kEndOfFile);
  EXPECT_EQ(ReadLineText(channel), "");
  SkipLine(channel);
  EXPECT_EQ(ReadInteger(channel), 0);
  EXPECT_TRUE(AtEnd(channel));
  EXPECT_EQ(PendingIOError, 0);
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(channel.mode, ChannelMode::kClosed);
}

TEST_F(ChannelTest, ByteTwentySixEndsTheReadableData) {
  TextChannel channel;
  // The literal is split because a hexadecimal escape takes every hexadecimal digit behind it:
  // written in one piece, c and d would become part of the escape.
  OpenOn(channel, std::string("ab\x1a"
                              "cd"));
  EXPECT_FALSE(AtEnd(channel));
  EXPECT_EQ(ReadChar(channel), 'a');
  EXPECT_EQ(ReadChar(channel), 'b');
  EXPECT_TRUE(AtEnd(channel));
  // Byte 26 is never passed over. If a read moved beyond it, the second of these four reads would
  // already deliver the c.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ReadChar(channel), kEndOfFile);
  EXPECT_EQ(ReadLineText(channel), "");
  EXPECT_EQ(PendingIOError, 0);
  CloseChannel(channel);
}

TEST_F(ChannelTest, FileOfExactlyOneBlock) {
  // The data fills the buffer to its last place, so no byte 26 fits behind it in the same block
  // and the end shows only when the next refill brings nothing.
  std::string block;
  for (int i = 0; i < kBufferSize; ++i) block += static_cast<char>('A' + i % 26);
  TextChannel channel;
  OpenOn(channel, block);
  std::string read;
  for (int i = 0; i < kBufferSize; ++i) {
    // Asked before every read, the last one included: at i = 127 one byte is still unread, so
    // AtEnd must say false although nothing follows that byte.
    EXPECT_FALSE(AtEnd(channel)) << i;
    read += ReadChar(channel);
  }
  EXPECT_EQ(read, block);
  EXPECT_EQ(ReadChar(channel), kEndOfFile);
  EXPECT_TRUE(AtEnd(channel));
  EXPECT_EQ(PendingIOError, 0);
  CloseChannel(channel);
}

TEST_F(ChannelTest, EveryByteButTwentySixPassesUnchangedBothWays) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    // 255 bytes remain, which is one full block of 128 and a part of 127, so both the reading and
    // the writing below cross a block border. CR, LF and 0 are among them and count as plain data
    // for the single-byte operations.
    if (i != kEndOfFile) bytes += static_cast<char>(i);
  }
  TextChannel channel;
  OpenOn(channel, bytes);
  std::string read;
  while (!AtEnd(channel)) read += ReadChar(channel);
  CloseChannel(channel);
  EXPECT_EQ(read, bytes);

  std::string copy = Path("copy");
  CreateForWriting(channel, copy);
  for (char byte : bytes) WriteChar(channel, byte);
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(Contents(copy), bytes);
}

// Reading lines: ReadLineText then SkipLine, until the end of the data.

struct LinesCase {
  const char* name;
  std::string input;
  // The lines expected, without their line ends. Data that ends in CR LF has no empty line after
  // it.
  std::vector<std::string> lines;
};

// GoogleTest finds this function by the argument's type and shows a failing case by its name
// instead of its raw contents.
void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }

class LinesTest : public ChannelTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(LinesTest, ReadLineTextThenSkipLine) {
  const LinesCase& c = GetParam();
  TextChannel channel;
  OpenOn(channel, c.input);
  std::vector<std::string> lines;
  // The second condition stops the loop one line after the expected number, so a read that makes
  // no progress fails the comparison below instead of running for ever. With one expected line, at
  // most two are gathered.
  while (!AtEnd(channel) && lines.size() <= c.lines.size()) {
    // ReadLineText stops in front of the line end and leaves it there, so SkipLine has to follow.
    // Without it the next ReadLineText would meet the same CR and return an empty line.
    lines.push_back(ReadLineText(channel));
    SkipLine(channel);
  }
  EXPECT_EQ(lines, c.lines);
  EXPECT_TRUE(AtEnd(channel));
  EXPECT_EQ(PendingIOError, 0);
  CloseChannel(channel);
}

// In the case with two blocks, 127 letters and the CR fill the first 128 bytes, so the LF that
// belongs to the CR is the first byte of the next block and must still be taken with it. In
// "a\r\r\nb" the first CR ends "a" by itself and the second, with its LF, ends an empty line. An
// LF without a CR stays in the text, so "abc\ndef\n" is one line of eight bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinesTest,
    ::testing::Values(LinesCase{"cr lf lines", "abc\r\n\r\nx", {"abc", "", "x"}},
                      LinesCase{"last line ended", "abc\r\n", {"abc"}},
                      LinesCase{"lf alone is no line end", "abc\ndef\n", {"abc\ndef\n"}},
                      LinesCase{"lf inside a cr lf line", "a\nb\r\nc", {"a\nb", "c"}},
                      LinesCase{"cr alone ends a line", "a\rb\r\n", {"a", "b"}},
                      LinesCase{"cr cr lf", "a\r\r\nb", {"a", "", "b"}},
                      LinesCase{"end of file character inside a line",
                                std::string("a\x1a"
                                            "b\r\n"),
                                {"a"}},
                      LinesCase{"end of file character after cr",
                                std::string("a\r\x1a"
                                            "b"),
                                {"a"}},
                      LinesCase{"nothing is trimmed", " \t x \r\n", {" \t x "}},
                      LinesCase{"cr and lf in two blocks",
                                std::string(127, 'x') + "\r\ny",
                                {std::string(127, 'x'), "y"}},
                      LinesCase{"line of 300 bytes",
                                std::string(300, 'L') + "\r\nz",
                                {std::string(300, 'L'), "z"}},
                      LinesCase{"no data", "", {}}));

// ReadInteger: the value, the code recorded and the rest of the line.

struct IntegerCase {
  const char* name;
  std::string input;
  std::optional<int32_t> value;  // none: 106 recorded
  // What ReadLineText delivers after the number, which shows how far ReadInteger went: the blank
  // that ends a token is not consumed, so "  42  7" leaves both blanks before the 7.
  std::string rest;
};

void PrintTo(const IntegerCase& c, std::ostream* out) { *out << c.name; }

class ReadIntegerTest : public ChannelTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(ReadIntegerTest, TokenAndRest) {
  const IntegerCase& c = GetParam();
  TextChannel channel;
  OpenOn(channel, c.input);
  int32_t value = ReadInteger(channel);
  if (c.value.has_value()) {
    EXPECT_EQ(PendingIOError, 0);
    EXPECT_EQ(value, *c.value);
  } else {
    // For an invalid token only the code is compared. The value returned with it is no part of
    // what these cases promise.
    EXPECT_EQ(PendingIOError, kErrorInvalidNumber);
  }
  // A recorded code stays until someone clears it, so it is reset here to let the last check speak
  // for ReadLineText alone.
  PendingIOError = 0;
  EXPECT_EQ(ReadLineText(channel), c.rest);
  EXPECT_EQ(PendingIOError, 0);
  CloseChannel(channel);
}

// A token takes at most 32 bytes: 31 zeros and "17" make 33, so the value is 1 and the 7 stays for
// the next read. With 126 blanks in front, "12" ends the first block and "345" comes from the
// second. An invalid token is consumed whole, so "12a 5" leaves " 5". Hexadecimal digits give the
// bit pattern, which makes $80000000 the most negative value, while the decimal 2147483648 is out
// of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadIntegerTest,
    ::testing::Values(
        IntegerCase{"blanks around", "  42  7\r\n", 42, "  7"},
        IntegerCase{"empty lines before", "\r\n\r\n5\r\n", 5, ""},
        IntegerCase{"end of data", "", 0, ""},
        IntegerCase{"only blanks and line ends", " \r\n\t\r\n", 0, ""},
        IntegerCase{"control codes are blanks",
                    "\x01\x1f\t\x7"
                    "9 ",
                    9, " "},
        IntegerCase{"lf alone", "\n\n-3\n", -3, "\n"},
        IntegerCase{"end of file character ends the token",
                    std::string("8\x1a"
                                "9"),
                    8, ""},
        IntegerCase{"end of file character before a token",
                    std::string(" \x1a"
                                "9"),
                    0, ""},
        IntegerCase{"most negative", "-2147483648", INT_MIN, ""},
        IntegerCase{"plus sign", "+7\r\n", 7, ""}, IntegerCase{"hexadecimal", "$ff x", 255, " x"},
        IntegerCase{"hexadecimal pattern", "$80000000", INT_MIN, ""},
        IntegerCase{"token across two blocks", std::string(126, ' ') + "12345;", std::nullopt, ""},
        IntegerCase{"number across two blocks", std::string(126, ' ') + "12345 6", 12345, " 6"},
        IntegerCase{"33 digits: the 33rd stays", std::string(31, '0') + "17", 1, "7"},
        IntegerCase{"32 bytes then a blank", std::string(30, '0') + "42 9", 42, " 9"},
        IntegerCase{"out of range", "2147483648\r\n", std::nullopt, ""},
        IntegerCase{"letter in the token", "12a 5\r\n", std::nullopt, " 5"},
        IntegerCase{"sign alone", "- 5", std::nullopt, " 5"},
        IntegerCase{"dollar alone", "$", std::nullopt, ""},
        IntegerCase{"sign before dollar", "-$1F", std::nullopt, ""},
        IntegerCase{"c style hexadecimal", "0x10", std::nullopt, ""},
        IntegerCase{"hexadecimal too wide", "$100000000", std::nullopt, ""},
        IntegerCase{"bytes above 127 belong to the token", "5\xe9 1", std::nullopt, " 1"},
        IntegerCase{"byte 127 belongs to the token", "5\x7f 1", std::nullopt, " 1"}));

TEST_F(ChannelTest, ReadIntegerRecordsNothingAtTheEndOfTheData) {
  TextChannel channel;
  OpenOn(channel, "4 \r\n");
  EXPECT_EQ(ReadInteger(channel), 4);
  // The first call stopped at the blank after the 4. This one passes over that blank and the CR
  // LF, meets the end and returns 0 without a code, so a caller cannot tell it from a 0 in the
  // data. Asking AtEnd beforehand would not help, as the blank was still unread.
  EXPECT_EQ(ReadInteger(channel), 0);
  EXPECT_EQ(ReadInteger(channel), 0);
  EXPECT_TRUE(AtEnd(channel));
  EXPECT_EQ(PendingIOError, 0);
  CloseChannel(channel);
}

// Writing.

TEST_F(ChannelTest, LineEndsAreCrLfAndBytesAreNotTranslated) {
  std::string path = Path("out");
  TextChannel channel;
  CreateForWriting(channel, path);
  WriteText(channel, "ab");
  WriteText(channel, "");
  // A lone LF or CR goes out as it is. Only WriteLineEnd produces the pair, so the expected
  // contents hold exactly one CR LF.
  WriteChar(channel, '\n');
  WriteChar(channel, '\r');
  // The number is padded on the left to the width: 7 in two places becomes " 7".
  WriteInteger(channel, 7, 2);
  WriteLineEnd(channel);
  WriteText(channel, "z");
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(Contents(path), "ab\n\r 7\r\nz");
}

TEST_F(ChannelTest, DiskFileGetsWholeBlocksAndTheRestAtClose) {
  // After 128 bytes the buffer is full but the file is still empty; byte 129 forces the block out
  // and waits alone. At 300 bytes two blocks are on disk and 44 bytes are waiting.
  struct Step {
    int total;              // bytes written so far
    std::intmax_t on_disk;  // bytes in the file then
  };
  // A full buffer goes out when the next byte has to be stored.
  const Step steps[] = {{1, 0}, {127, 0}, {128, 0}, {129, 128}, {256, 128}, {257, 256}, {300, 256}};
  std::string path = Path("blocks");
  TextChannel channel;
  CreateForWriting(channel, path);
  int written = 0;
  for (const Step& step : steps) {
    // The totals add up, so each step writes only the difference to the one before: 126 bytes to
    // get from 1 to 127.
    WriteText(channel, std::string(static_cast<size_t>(step.total - written), 'b'));
    written = step.total;
    // The end of a statement does not push anything to a disk file.
    FlushIfConsole(channel);
    EXPECT_EQ(SizeOf(path), step.on_disk) << step.total;
  }
  WriteLineEnd(channel);
  // The CR LF joins the 44 waiting bytes, and 46 do not fill a block, so the size stays 256 until
  // the close brings it to 302.
  EXPECT_EQ(SizeOf(path), 256);
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(Contents(path), std::string(300, 'b') + "\r\n");
}

TEST_F(ChannelTest, CreateForWritingEmptiesAnExistingFile) {
  std::string path = MakeFile("old", "old contents");
  TextChannel channel;
  CreateForWriting(channel, path);
  EXPECT_EQ(PendingIOError, 0);
  // The file is emptied by the open itself, not by the first write or the close, so the old
  // contents are gone even when nothing is ever written.
  EXPECT_EQ(SizeOf(path), 0);
  CloseChannel(channel);
  EXPECT_EQ(SizeOf(path), 0);
}

// The bounded ReadLineText keeps the first bytes and passes over the rest.
TEST_F(ChannelTest, BoundedLineKeepsItsStartAndConsumesTheRest) {
  struct BoundedCase {
    std::string input;
    // The most bytes to keep. A line of exactly this length is kept whole, and 0 keeps nothing but
    // still uses up the line.
    size_t limit;
    std::string kept;
    std::string next;  // the following line
  };
  // The case with byte 26 has 300 letters before it: ten are kept, and since SkipLine cannot get
  // past the byte 26, the x behind it is never seen and the following line is empty. The lines of
  // 300, 1000 and 5000 bytes are longer than a block, so passing over them takes several refills.
  for (const BoundedCase& c :
       {BoundedCase{"abcdef\r\nx", 3, "abc", "x"}, BoundedCase{"ab\r\nx", 3, "ab", "x"},
        BoundedCase{"abc\r\nx", 3, "abc", "x"}, BoundedCase{"", 3, "", ""},
        BoundedCase{std::string(1000, 'n') + "\r\nx", 260, std::string(260, 'n'), "x"},
        BoundedCase{std::string(300, 'n') + "\x1a" + "\r\nx", 10, std::string(10, 'n'), ""},
        BoundedCase{std::string(5000, 'n'), 0, "", ""}}) {
    TextChannel channel;
    OpenOn(channel, c.input);
    EXPECT_EQ(ReadLineText(channel, c.limit), c.kept);
    SkipLine(channel);
    EXPECT_EQ(ReadLineText(channel), c.next);
    EXPECT_EQ(PendingIOError, 0);
    CloseChannel(channel);
  }
}

TEST_F(ChannelTest, OpeningAnOpenChannelClosesItFirst) {
  std::string first = Path("first");
  std::string second = MakeFile("second", "2");
  TextChannel channel;
  CreateForWriting(channel, first);
  WriteText(channel, "pending");
  // The close that comes first writes out the seven waiting bytes, which is why the first file is
  // complete without a CloseChannel of its own.
  OpenForReading(channel, second);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(Contents(first), "pending");
  EXPECT_EQ(ReadChar(channel), '2');
  // The first file is free again.
  TextChannel other;
  // A file still held by a writer would be refused here with 32.
  CreateForWriting(other, first);
  EXPECT_EQ(PendingIOError, 0);
  CloseChannel(other);
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 0);
}

TEST_F(ChannelTest, OperationsRunWhateverIsPending) {
  std::string path = Path("out");
  TextChannel channel;
  CreateForWriting(channel, path);
  // Any code would do here. It stands for an earlier failure that the program has not looked at
  // yet.
  PendingIOError = 2;
  WriteText(channel, "still");
  CloseChannel(channel);
  // Success does not reset the code: the write and the close do their work and leave the 2 in
  // place. Whoever wants to know about one operation must clear the code before it.
  EXPECT_EQ(PendingIOError, 2);
  EXPECT_EQ(Contents(path), "still");
}

// Bulk access: runs of buffered bytes that a loop may take itself.

TEST_F(ChannelTest, InputRunIsWhatReadCharWouldDeliverBeforeAByte26) {
  TextChannel channel;
  OpenOn(channel,
         "abc\x1a"
         "de");
  EXPECT_TRUE(detail::InputRun(channel).empty());  // nothing buffered before the first read
  EXPECT_EQ(ReadChar(channel), 'a');
  // The run is a view into the channel's own buffer, not a copy, so it must be used before a
  // refill puts other bytes there.
  std::span<const char> run = detail::InputRun(channel);
  EXPECT_EQ(std::string(run.begin(), run.end()), "bc");
  detail::SkipInput(channel, run.size());
  // The skip brought the read position to the read end, so AtEnd takes its slow way and finds the
  // byte 26 there.
  EXPECT_TRUE(AtEnd(channel));
  EXPECT_EQ(ReadChar(channel), kEndOfFile);
  EXPECT_TRUE(detail::InputRun(channel).empty());
  CloseChannel(channel);
  EXPECT_TRUE(detail::InputRun(channel).empty());
  EXPECT_EQ(PendingIOError, 0);
}

TEST_F(ChannelTest, InputRunEndsWithTheBlock) {
  TextChannel channel;
  OpenOn(channel, std::string(200, 'x') + "y");
  EXPECT_EQ(ReadChar(channel), 'x');
  // The first read filled the buffer with 128 of the 201 bytes and took one of them.
  EXPECT_EQ(detail::InputRun(channel).size(), 127u);
  // SkipInput checks nothing, so the count must not exceed the size of the run just obtained. A
  // larger one would put the read position beyond the read end.
  detail::SkipInput(channel, 127);
  EXPECT_FALSE(AtEnd(channel));  // refills
  // The remaining 201 - 128 = 73 bytes, all still unread because AtEnd refills without taking one.
  EXPECT_EQ(detail::InputRun(channel).size(), 73u);
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 0);
}

TEST_F(ChannelTest, OutputRoomIsTheFreePartOfAFileBuffer) {
  TextChannel channel;
  EXPECT_TRUE(detail::OutputRoom(channel).empty());
  std::string path = Path("room");
  CreateForWriting(channel, path);
  WriteChar(channel, 'a');
  std::span<char> room = detail::OutputRoom(channel);
  // An assertion that ends the test, since the lines below store into the room and an empty span
  // has no places to store in.
  ASSERT_EQ(room.size(), 127u);
  room[0] = 'b';
  room[1] = 'c';
  // Storing into the room alone changes nothing for the channel. Only this call moves the write
  // position, from 1 to 3, so that the two bytes count as written and 125 places remain.
  detail::CommitOutput(channel, 2);
  EXPECT_EQ(detail::OutputRoom(channel).size(), 125u);
  CloseChannel(channel);
  EXPECT_EQ(Contents(path), "abc");
  EXPECT_TRUE(detail::OutputRoom(channel).empty());
  TextChannel input;
  OpenOn(input, "x");
  // An input channel also has a flush that does nothing, so it passes the first test in
  // OutputRoom. Its room is empty because both write positions are 0.
  EXPECT_TRUE(detail::OutputRoom(input).empty());
  CloseChannel(input);
  EXPECT_EQ(PendingIOError, 0);
}

// The standard channels, on files put in the place of the standard streams.

TEST_F(StandardChannelTest, StandardInputOpensOnFirstReadAndClosesSilently) {
  std::string path = MakeFile("stdin", "7 8\r\nrest\r\n");
  Redirect(STDIN_FILENO, path, O_RDONLY);
  TextChannel& input = StandardInput();
  EXPECT_EQ(input.mode, ChannelMode::kClosed);
  // Closing standard input before its first use is no error and does not spoil it: the read below
  // still starts with the 7.
  CloseChannel(input);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(ReadInteger(input), 7);
  SkipLine(input);
  EXPECT_EQ(ReadLineText(input), "rest");
  CloseChannel(input);
  EXPECT_EQ(PendingIOError, 0);
  // Unlike a channel on a named file, this one stays open after the close, and so does the
  // descriptor under it.
  EXPECT_EQ(input.mode, ChannelMode::kInput);
  EXPECT_TRUE(DescriptorIsOpen(STDIN_FILENO));
}

TEST_F(StandardChannelTest, RedirectedStandardOutputGetsBlocksAndTheRestAtClose) {
  std::string path = Path("stdout");
  Redirect(STDOUT_FILENO, path, O_WRONLY | O_CREAT | O_TRUNC);
  TextChannel& output = StandardOutput();
  // GoogleTest reports failures on the standard output, which is now the file. So the results are
  // gathered in variables and compared only after Restore.
  ChannelMode before = output.mode;
  WriteText(output, std::string(100, 'o'));
  WriteLineEnd(output);
  // 100 letters and the CR LF are 102 bytes, less than a block, so nothing has reached the file.
  std::intmax_t after_statement = SizeOf(path);
  WriteText(output, std::string(50, 'o'));
  FlushIfConsole(output);
  // With 50 more the total is 152: one block of 128 is out and 24 bytes wait for the close.
  std::intmax_t after_block = SizeOf(path);
  CloseChannel(output);
  ChannelMode after_close = output.mode;
  int32_t code = PendingIOError;
  bool still_open = DescriptorIsOpen(STDOUT_FILENO);
  Restore();
  EXPECT_EQ(before, ChannelMode::kClosed);
  EXPECT_EQ(after_statement, 0);
  EXPECT_EQ(after_block, 128);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(after_close, ChannelMode::kOutput);
  EXPECT_TRUE(still_open);
  EXPECT_EQ(Contents(path), std::string(100, 'o') + "\r\n" + std::string(50, 'o'));
}

// An open with an empty path makes the channel a standard channel of its
// direction: it reads or writes the standard stream, and closing it leaves
// both the stream and the channel open.
TEST_F(StandardChannelTest, AnEmptyPathStandsForTheStandardStream) {
  Redirect(STDIN_FILENO, MakeFile("stdin", "typed\r\nmore\r\n"), O_RDONLY);
  TextChannel input;
  OpenForReading(input, "");
  EXPECT_EQ(ReadLineText(input), "typed");
  SkipLine(input);
  CloseChannel(input);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_TRUE(DescriptorIsOpen(STDIN_FILENO));
  // All 13 bytes of the input fit in one block, so "more" was already buffered when the channel
  // was closed. The close must therefore keep the unread bytes, or this line would be lost.
  EXPECT_EQ(ReadLineText(input), "more");
  EXPECT_EQ(PendingIOError, 0);
  Restore();

  std::string path = Path("stdout");
  Redirect(STDOUT_FILENO, path, O_WRONLY | O_CREAT | O_TRUNC);
  TextChannel output;
  CreateForWriting(output, "");
  WriteText(output, "shown");
  CloseChannel(output);
  int32_t code = PendingIOError;
  bool still_open = DescriptorIsOpen(STDOUT_FILENO);
  // The standard output is put back before the comparisons, so that their messages do not end up
  // in the file.
  Restore();
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(still_open);
  EXPECT_EQ(Contents(path), "shown");
}

// The I/O error codes that the platform produces here.

TEST_F(ChannelTest, MissingFileIs2AndLeavesTheFileCreatedBeforeAlone) {
  TextChannel mirror;
  TextChannel source;
  // The output is created before the input is opened. When the input then turns out to be missing,
  // the new file stays behind, empty, and its channel is still open and can be closed normally.
  CreateForWriting(mirror, Path("prog.cmt"));
  ASSERT_EQ(PendingIOError, 0);
  OpenForReading(source, Path("prog.dpr"));
  EXPECT_EQ(PendingIOError, 2);
  EXPECT_EQ(source.mode, ChannelMode::kClosed);
  EXPECT_TRUE(Exists(Path("prog.cmt")));
  EXPECT_EQ(SizeOf(Path("prog.cmt")), 0);
  PendingIOError = 0;
  CloseChannel(mirror);
  EXPECT_EQ(PendingIOError, 0);
}

TEST_F(ChannelTest, MissingFolderIs3) {
  // A plain file used as if it were a folder: a path through it must give the same code as a path
  // through a folder that does not exist.
  MakeFile("plain", "x");
  for (const std::string& path :
       {Path("none/file"), Path("none/deeper/file"), Path("plain/file")}) {
    TextChannel channel;
    OpenForReading(channel, path);
    EXPECT_EQ(PendingIOError, 3) << "read " << path;
    EXPECT_EQ(channel.mode, ChannelMode::kClosed);
    PendingIOError = 0;
    CreateForWriting(channel, path);
    EXPECT_EQ(PendingIOError, 3) << "write " << path;
    EXPECT_EQ(channel.mode, ChannelMode::kClosed);
    PendingIOError = 0;
  }
}

TEST_F(ChannelTest, PathOver259CharactersIs3AndIsNeverCut) {
  // The length is shared between a folder and a file because common file systems limit a single
  // name to 255 bytes.
  std::string folder = Path(std::string(200, 'd'));
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  // What is left for the file name after the folder and the slash. A folder path of 221 characters
  // leaves 259 - 221 - 1 = 37. The subtraction is unsigned, so it relies on a test folder with a
  // short path.
  size_t room = static_cast<size_t>(kMaxPathLength) - folder.size() - 1;
  std::string longest = folder + "/" + std::string(room, 'f');
  ASSERT_EQ(longest.size(), 259u);
  TextChannel channel;
  CreateForWriting(channel, longest);
  EXPECT_EQ(PendingIOError, 0);
  WriteText(channel, "ok");
  CloseChannel(channel);
  EXPECT_EQ(Contents(longest), "ok");

  // One character over the limit. The letter differs from the one above so that the path cut to
  // 259 characters would be a new file and not the one just written, which keeps the second Exists
  // check below meaningful.
  std::string too_long = folder + "/" + std::string(room + 1, 'g');
  CreateForWriting(channel, too_long);
  EXPECT_EQ(PendingIOError, 3);
  EXPECT_EQ(channel.mode, ChannelMode::kClosed);
  EXPECT_FALSE(Exists(too_long));
  EXPECT_FALSE(Exists(too_long.substr(0, 259)));
  PendingIOError = 0;
  // Even an existing file is refused.
  std::ofstream(too_long) << "there";
  // Now that the file exists, the code 3 can only come from the length of the path.
  OpenForReading(channel, too_long);
  EXPECT_EQ(PendingIOError, 3);
  EXPECT_EQ(channel.mode, ChannelMode::kClosed);
}

TEST_F(ChannelTest, PathHoldingAByteZeroIs123) {
  std::string existing = MakeFile("a", "x");
  TextChannel channel;
  // The length is given because a string made from the bare literal would end at the byte 0 and be
  // empty. Taken by the system as it is, the path would end there too and create "b".
  CreateForWriting(channel, Path("b") + std::string("\0c", 2));
  EXPECT_EQ(PendingIOError, 123);
  EXPECT_EQ(channel.mode, ChannelMode::kClosed);
  EXPECT_FALSE(Exists(Path("b")));
  PendingIOError = 0;
  // Without the check this path would open the existing file "a", as everything before the byte 0
  // is a valid path.
  OpenForReading(channel, existing + std::string(1, '\0'));
  EXPECT_EQ(PendingIOError, 123);
  EXPECT_EQ(channel.mode, ChannelMode::kClosed);
}

TEST_F(ChannelTest, DirectoryIs5) {
  TextChannel channel;
  // POSIX systems let a folder be opened for reading and fail only at the read, yet here the open
  // itself must already report 5.
  OpenForReading(channel, dir_.path());
  EXPECT_EQ(PendingIOError, 5);
  EXPECT_EQ(channel.mode, ChannelMode::kClosed);
  PendingIOError = 0;
  CreateForWriting(channel, dir_.path());
  EXPECT_EQ(PendingIOError, 5);
  EXPECT_EQ(channel.mode, ChannelMode::kClosed);
}

TEST_F(ChannelTest, FileHeldForWritingIs32ForEveryoneElse) {
  std::string path = Path("shared");
  TextChannel writer;
  CreateForWriting(writer, path);
  // 128 of the 200 bytes reach the file and 72 stay in the buffer, so the size checks below can
  // tell an emptied file from an untouched one.
  WriteText(writer, std::string(200, 'w'));
  ASSERT_EQ(SizeOf(path), 128);
  TextChannel other;
  CreateForWriting(other, path);
  EXPECT_EQ(PendingIOError, 32);
  EXPECT_EQ(other.mode, ChannelMode::kClosed);
  // The refused writer did not empty the file.
  EXPECT_EQ(SizeOf(path), 128);
  PendingIOError = 0;
  // Readers are refused as well as writers, since part of the data is still in the writer's
  // buffer.
  OpenForReading(other, path);
  EXPECT_EQ(PendingIOError, 32);
  EXPECT_EQ(other.mode, ChannelMode::kClosed);
  PendingIOError = 0;
  CloseChannel(writer);
  EXPECT_EQ(PendingIOError, 0);
  // The two refused opens did the writer no harm: its 72 waiting bytes arrive at the close.
  EXPECT_EQ(SizeOf(path), 200);
}

TEST_F(ChannelTest, FileHeldForReadingIsSharedWithReadersOnly) {
  std::string path = MakeFile("shared", "data");
  TextChannel first;
  TextChannel second;
  OpenForReading(first, path);
  OpenForReading(second, path);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(ReadChar(second), 'd');
  TextChannel writer;
  // The refusal has to come before the file is emptied, as the contents check below shows.
  // Otherwise the readers would lose their data.
  CreateForWriting(writer, path);
  EXPECT_EQ(PendingIOError, 32);
  EXPECT_EQ(writer.mode, ChannelMode::kClosed);
  EXPECT_EQ(Contents(path), "data");
  PendingIOError = 0;
  // Both readers have to let go before a writer is accepted.
  CloseChannel(first);
  CloseChannel(second);
  CreateForWriting(writer, path);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(SizeOf(path), 0);
  CloseChannel(writer);
}

TEST_F(ChannelTest, ClosingOrEndingAClosedChannelIs103) {
  TextChannel never;
  CloseChannel(never);
  EXPECT_EQ(PendingIOError, kErrorNotOpen);
  PendingIOError = 0;
  // The end of a write statement reports a closed channel too, so a statement that wrote no bytes
  // at all still leaves a code.
  FlushIfConsole(never);
  EXPECT_EQ(PendingIOError, kErrorNotOpen);
  PendingIOError = 0;

  TextChannel channel;
  CreateForWriting(channel, Path("out"));
  CloseChannel(channel);
  ASSERT_EQ(PendingIOError, 0);
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, kErrorNotOpen);
  PendingIOError = 0;
  FlushIfConsole(channel);
  EXPECT_EQ(PendingIOError, kErrorNotOpen);
  PendingIOError = 0;

  // The end of a statement does nothing on an input channel.
  OpenForReading(channel, Path("out"));
  FlushIfConsole(channel);
  EXPECT_EQ(PendingIOError, 0);
  CloseChannel(channel);

  // Standard output is no exception; standard input closes silently.
  BindStandardChannels();
  // A standard output that was bound but never used counts as closed, and closing it does not open
  // it.
  CloseChannel(StandardOutput());
  EXPECT_EQ(PendingIOError, kErrorNotOpen);
  PendingIOError = 0;
  CloseChannel(StandardInput());
  EXPECT_EQ(PendingIOError, 0);
}

TEST_F(ChannelTest, ReadingAChannelNotOpenForInputIs104) {
  std::string path = Path("out");
  TextChannel channel;
  CreateForWriting(channel, path);
  WriteText(channel, "ab");
  // Each read on the wrong kind of channel gives the result it has at the end of the data: byte
  // 26, true, an empty line and 0. A loop that waits for the end therefore stops instead of
  // spinning on the error.
  EXPECT_EQ(ReadChar(channel), kEndOfFile);
  EXPECT_EQ(PendingIOError, kErrorNotOpenForInput);
  PendingIOError = 0;
  EXPECT_TRUE(AtEnd(channel));
  EXPECT_EQ(PendingIOError, kErrorNotOpenForInput);
  PendingIOError = 0;
  EXPECT_EQ(ReadLineText(channel), "");
  EXPECT_EQ(PendingIOError, kErrorNotOpenForInput);
  PendingIOError = 0;
  EXPECT_EQ(ReadInteger(channel), 0);
  EXPECT_EQ(PendingIOError, kErrorNotOpenForInput);
  PendingIOError = 0;
  // The pending output is untouched.
  WriteText(channel, "c");
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(Contents(path), "abc");

  // A closed channel gives the same code as one open for output. The 103 belongs to closing and to
  // the end of a write statement.
  ReadChar(channel);
  EXPECT_EQ(PendingIOError, kErrorNotOpenForInput);
}

TEST_F(ChannelTest, WritingAChannelNotOpenForOutputIs105) {
  std::string path = MakeFile("in", "keep");
  TextChannel channel;
  OpenForReading(channel, path);
  WriteText(channel, "x");
  EXPECT_EQ(PendingIOError, kErrorNotOpenForOutput);
  PendingIOError = 0;
  WriteChar(channel, 'x');
  EXPECT_EQ(PendingIOError, kErrorNotOpenForOutput);
  PendingIOError = 0;
  WriteInteger(channel, 5, 3);
  EXPECT_EQ(PendingIOError, kErrorNotOpenForOutput);
  PendingIOError = 0;
  WriteReal(channel, Extended(1), 6, 1);
  EXPECT_EQ(PendingIOError, kErrorNotOpenForOutput);
  PendingIOError = 0;
  // The refused writes left the read position and the buffer alone, so reading starts at the first
  // byte.
  EXPECT_EQ(ReadChar(channel), 'k');
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 0);
  EXPECT_EQ(Contents(path), "keep");

  // After the close as well, a write reports 105 and not 103.
  WriteText(channel, "x");
  EXPECT_EQ(PendingIOError, kErrorNotOpenForOutput);
}

TEST_F(ChannelTest, VanishedHandleIs6) {
  TextChannel channel;
  OpenOn(channel, "abc");
  // Closes the handle behind the channel's back while nothing is buffered yet, so the first read
  // has to ask the system and fails. No other file may be opened before the CloseChannel below,
  // since the system could hand out the same handle again.
  platform::CloseHandle(channel.handle);
  EXPECT_EQ(ReadChar(channel), kEndOfFile);
  EXPECT_EQ(PendingIOError, 6);
  PendingIOError = 0;
  CloseChannel(channel);
  EXPECT_EQ(PendingIOError, 6);
  // The failed close still ends the channel, so it can be opened again and does not keep a dead
  // handle in use.
  EXPECT_EQ(channel.mode, ChannelMode::kClosed);
}

}  // namespace
}  // namespace console
