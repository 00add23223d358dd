/*
 * Puts standard output on the file through captured_, then binds the console channels.
 */
#include "tests/support/captured_console_output.h"

#include "console/checks.h"
#include "console/text_channel.h"

namespace test_support {

CapturedConsoleOutput::CapturedConsoleOutput() { Begin(); }

CapturedConsoleOutput::CapturedConsoleOutput(const std::string& path) : captured_(path) { Begin(); }

void CapturedConsoleOutput::Begin() {
  console::BindStandardChannels();
  console::PendingIOError = 0;
}

void CapturedConsoleOutput::End() {
  // Text() ends the capture and the destructor calls End() again; unguarded, that second call
  // would close the channel just bound to the old output.
  if (ended_) return;
  ended_ = true;
  console::CloseChannel(console::StandardOutput());
  captured_.Restore();
  console::BindStandardChannels();
}

std::string CapturedConsoleOutput::Text() {
  End();
  return captured_.Text();
}

}  // namespace test_support
