// Screen text as it is sent to a terminal. BEL, BS, CR and LF do on a terminal
// what they do on the PC screen, and so do the printable characters. Any other
// control character would be taken as a terminal command, while the PC shows
// it as a symbol: it goes out as that symbol in UTF-8 (a smiley for 1, an
// arrow for 27, a house for 127), so it takes one column like any character.
#pragma once

#include <string>
#include <string_view>

namespace baseconvert {

std::string TerminalText(std::string_view screen_text);

}  // namespace baseconvert
