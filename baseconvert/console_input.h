// Console input: lines typed at the keyboard one at a time, and the reads
// that the program makes from them. A read that needs a character when the
// line buffer is used up takes a new line first.
#pragma once

#include <cstdint>
#include <string>

namespace baseconvert {

// Skips blanks and control characters, taking further lines as needed, then
// converts one token of at most 32 characters. A token that is no integer
// leaves run-time error 106 pending and gives 0.
int32_t ReadInteger();
// The rest of the current line, at most `max` (1 to 255) characters; the
// line end stays unread.
std::string ReadLineText(int max);
// Discards input up to and including the next line end.
void SkipLine();

}  // namespace baseconvert
