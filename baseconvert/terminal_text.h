// Screen text as it is sent to a terminal. BEL, BS, CR and LF do on a terminal
// what they do on the PC screen, and so do the printable characters 32 to
// 126. Any other byte would be taken as a terminal command, or as part of one
// (CSI is 155 on an 8-bit terminal, and bytes above 127 build UTF-8
// sequences), while the PC shows it as a character of its code page 437: it
// goes out as that character in UTF-8 (a smiley for 1, an arrow for 27, a
// house for 127, "é" for 130), so it takes one column like any character.
// A terminal whose locale is not UTF-8 gets plain ASCII: the characters 32
// to 126 and the four codes that act, and "?" for every other code, which
// such a terminal might take as a command (128 to 159 are C1 controls on an
// 8-bit terminal) or show as another character.
#pragma once

#include <string>
#include <string_view>

namespace baseconvert {

std::string TerminalText(std::string_view screen_text, bool utf8);

// Whether a terminal program's locale is UTF-8, from the values of LC_ALL,
// LC_CTYPE and LANG (null when unset): the first that is set and not empty
// counts; none at all is the C locale, which is ASCII.
bool LocaleIsUtf8(const char* lc_all, const char* lc_ctype, const char* lang);

// The same characters in UTF-16, for a console that takes Unicode text (the
// Windows console): whatever that console makes of control codes, none
// reaches it but BEL, BS, CR and LF.
std::u16string ConsoleText(std::string_view screen_text);

// The same characters in UTF-16, for a console that takes Unicode text (the
// Windows console): whatever that console makes of control codes, none
// reaches it but BEL, BS, CR and LF.
std::u16string ConsoleText(std::string_view screen_text);

}  // namespace baseconvert
