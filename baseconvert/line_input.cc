/*
 * Edits a line in a LineBuffer key by key and gathers the echo for the caller. StartLine comes
 * before each line's keys, then ApplyKey takes them one at a time. Removing a character only
 * shortens the length, so its byte stays for recall.
 */
#include "baseconvert/line_input.h"

#include "baseconvert/keys.h"

namespace baseconvert {
namespace {

void Append(LineBuffer& line, int key, std::string& echo) {
  if (line.length >= kMaxLineLength) return;
  line.bytes[line.length++] = static_cast<unsigned char>(key);
  // Characters typed and then removed on this line stay within reach of recall, even past the
  // previous line's end.
  if (line.length > line.recall_limit) line.recall_limit = line.length;
  echo += static_cast<char>(key);
}

bool RemoveLast(LineBuffer& line, std::string& echo) {
  if (line.length == 0) return false;
  --line.length;
  echo += "\b \b";
  return true;
}

// The character at the end of the line, if it is left over from earlier
// typing and is no control character.
bool RecallOne(LineBuffer& line, std::string& echo) {
  if (line.length >= line.recall_limit || line.length >= kMaxLineLength) return false;
  unsigned char c = line.bytes[line.length];
  // The limit taken from the previous line counts its CR LF, so this check stops recall at the CR.
  if (c < 32) return false;
  ++line.length;
  echo += static_cast<char>(c);
  return true;
}

bool EndLine(LineBuffer& line, std::string& echo) {
  // Fits even a full line: at length 126 the CR and LF take bytes 126 and 127, the last two.
  line.bytes[line.length] = '\r';
  line.bytes[line.length + 1] = '\n';
  line.read_position = 0;
  line.end_position = static_cast<uint16_t>(line.length + 2);
  echo += "\r\n";
  return true;
}

}  // namespace

void StartLine(LineBuffer& line) {
  line.length = 0;
  // Must be read before end_position is cleared below; after "hello" it is 7, CR LF included.
  line.recall_limit = line.end_position;
  line.read_position = 0;
  line.end_position = 0;
}

bool ApplyKey(LineBuffer& line, int key, std::string& echo) {
  switch (key) {
    case kEnter:
      return EndLine(line, echo);
    case kBackspace:
    case kCtrlS:
      RemoveLast(line, echo);
      return false;
    case kEsc:
    case kCtrlA:
      while (RemoveLast(line, echo)) {
      }
      return false;
    case kCtrlD:
      RecallOne(line, echo);
      return false;
    case kCtrlF:
      while (RecallOne(line, echo)) {
      }
      return false;
    default:
      if (key >= 32 && key <= 255) Append(line, key, echo);
      return false;
  }
}

}  // namespace baseconvert
