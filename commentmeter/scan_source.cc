#include "commentmeter/scan_source.h"

#include "console/checks.h"

namespace commentmeter {

int32_t CommentCount = 0;
int32_t OtherCount = 0;

namespace {

using console::CheckedAdd;
using console::CheckIO;

// One write statement of the scan: a byte to the mirror.
void Mirror(console::TextChannel& mirror, char byte) {
  console::WriteChar(mirror, byte);
  console::FlushIfConsole(mirror);
  CheckIO();
}

void CountComment() { CommentCount = CheckedAdd(CommentCount, 1); }
void CountOther() { OtherCount = CheckedAdd(OtherCount, 1); }

}  // namespace

void ScanSource(console::TextChannel& source, console::TextChannel& mirror) {
  bool InComment = false;
  bool InString = false;
  for (;;) {
    char c = console::ReadChar(source);
    CheckIO();
    switch (c) {
      case '\n':
      case '\r':
      case ' ':
        // Layout keeps the lines and columns of the source in every state.
        Mirror(mirror, c);
        break;
      case '\'':
        if (InComment) {
          CountComment();
        } else {
          CountOther();
          InString = !InString;
        }
        break;
      case '{':
        if (InString) {
          CountOther();
        } else {
          Mirror(mirror, c);
          CountComment();
          InComment = true;
        }
        break;
      case '}':
        if (!InString) {
          Mirror(mirror, c);
          CountComment();
          InComment = false;
        }
        break;
      default:
        if (InComment) {
          Mirror(mirror, c);
          CountComment();
        } else {
          Mirror(mirror, ' ');
          CountOther();
        }
        break;
    }
    bool at_end = console::AtEnd(source);
    CheckIO();
    if (at_end) return;
  }
}

}  // namespace commentmeter
