#include "baseconvert/terminal_text.h"

namespace baseconvert {
namespace {

// The PC's symbols for the codes 0 to 31; those for BEL, BS, LF and CR are
// never shown, since these codes act instead.
constexpr const char* kControlSymbols[32] = {
    " ",      "\u263A", "\u263B", "\u2665", "\u2666", "\u2663", "\u2660", "\u2022",
    "\u25D8", "\u25CB", "\u25D9", "\u2642", "\u2640", "\u266A", "\u266B", "\u263C",
    "\u25BA", "\u25C4", "\u2195", "\u203C", "\u00B6", "\u00A7", "\u25AC", "\u21A8",
    "\u2191", "\u2193", "\u2192", "\u2190", "\u221F", "\u2194", "\u25B2", "\u25BC",
};
constexpr const char* kDeleteSymbol = "\u2302";

bool ActsOnTerminal(unsigned char c) { return c == 7 || c == 8 || c == 10 || c == 13; }

}  // namespace

std::string TerminalText(std::string_view screen_text) {
  std::string text;
  text.reserve(screen_text.size());
  for (char c : screen_text) {
    auto code = static_cast<unsigned char>(c);
    if (code < 32 && !ActsOnTerminal(code)) {
      text += kControlSymbols[code];
    } else if (code == 127) {
      text += kDeleteSymbol;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace baseconvert
