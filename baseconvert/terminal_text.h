// Screen text as it is sent to a terminal. BEL, BS, CR and LF do on a terminal
// what they do on the PC screen, and so do the printable characters 32 to
// 126. Any other byte would be taken as a terminal command, or as part of one
// (CSI is 155 on an 8-bit terminal, and bytes above 127 build UTF-8
// sequences), while the PC shows it as a character of its code page 437: it
// goes out as that character in UTF-8 (a smiley for 1, an arrow for 27, a
// house for 127, "é" for 130), so it takes one column like any character.
#pragma once

#include <string>
#include <string_view>

namespace baseconvert {

std::string TerminalText(std::string_view screen_text);

// The same characters in UTF-16, for a console that takes Unicode text (the
// Windows console): whatever that console makes of control codes, none
// reaches it but BEL, BS, CR and LF.
std::u16string ConsoleText(std::string_view screen_text);

}  // namespace baseconvert
