/*
 * Lends the caller a channel on a file in a temporary folder, then reads the file back.
 */
#include "tests/support/written_through.h"

#include "console/checks.h"
#include "tests/support/temp_dir.h"

namespace test_support {

std::string WrittenThrough(const std::function<void(console::TextChannel&)>& write) {
  TempDir dir;
  dir.Write("written", "");
  console::PendingIOError = 0;
  console::TextChannel channel;
  console::CreateForWriting(channel, dir.File("written"));
  try {
    write(channel);
  } catch (...) {
    // Closes the channel before unwinding removes the folder with its file.
    console::CloseChannel(channel);
    throw;
  }
  console::CloseChannel(channel);
  return dir.Read("written");
}

}  // namespace test_support
