// The whole baseconvert dialogue with the fuzz bytes as its keys: line
// editing, ReadInteger, the conversion and every way the program can end.
// The first byte picks how keys are read (pipe or terminal) and after how
// many input bytes Ctrl-Break is pressed (0: never).
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "baseconvert/base_converter.h"
#include "baseconvert/dos_console.h"
#include "baseconvert/memory_console.h"

namespace {

const std::regex kReport("Runtime error (106|200|201) at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
const std::string kSecondPrompt = "geef het getal    : ";
const std::string kDone = "het programma is klaar druk op enter om verder te gaan\r\n";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  auto style =
      (bytes[0] & 1) != 0 ? baseconvert::KeyStyle::kTerminal : baseconvert::KeyStyle::kStream;
  baseconvert::MemoryConsole console(
      std::string(reinterpret_cast<const char*>(bytes + 1), size - 1), style);
  int break_after = bytes[0] >> 1;
  if (break_after != 0) console.break_after_bytes = break_after;
  baseconvert::UseConsoleDevice(console);
  int exit_code = -1;
  try {
    baseconvert::RunBaseConverter();
  } catch (const baseconvert::ProgramEnd& end) {
    exit_code = end.exit_code;
  }
  if (!console.restored) abort();
  switch (exit_code) {
    case 0:
      if (!console.standard_output.empty() || console.screen.find(kDone) == std::string::npos) {
        abort();
      }
      break;
    case 106:
    case 200:
    case 201:
      if (!std::regex_match(console.standard_output, kReport)) abort();
      if (console.standard_output.substr(14, 3) != std::to_string(exit_code)) abort();
      break;
    case 255:
      if (!console.standard_output.empty() || !EndsWith(console.screen, "^C\r\n")) abort();
      break;
    default:
      abort();
  }
  // At most one wait of a second, right before the second prompt; the other
  // moves of the clock are pauses after an Esc at the end of the keys.
  int long_waits = 0;
  for (const baseconvert::MemoryConsole::Wait& wait : console.waits) {
    if (wait.milliseconds < 1000) continue;
    ++long_waits;
    if (console.screen.compare(wait.screen_length, kSecondPrompt.size(), kSecondPrompt) != 0) {
      abort();
    }
  }
  if (long_waits > 1) abort();
  return 0;
}
