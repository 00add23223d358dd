// The keyboard line buffer and its editing keys. A line holds at most 126
// typed characters and ends with CR LF in the buffer. What the previous line
// left in the buffer stays there until overwritten, and Ctrl-D and Ctrl-F
// recall it.
#pragma once

#include <cstdint>
#include <string>

namespace baseconvert {

inline constexpr int kLineBufferSize = 128;
inline constexpr int kMaxLineLength = 126;

struct LineBuffer {
  unsigned char bytes[kLineBufferSize] = {};
  uint16_t read_position = 0;
  uint16_t end_position = 0;
  // While a line is typed: its length, and how far recall may reach.
  uint16_t length = 0;
  uint16_t recall_limit = 0;
};

inline bool UsedUp(const LineBuffer& line) { return line.read_position >= line.end_position; }

// Begins a new, empty line; recall may reach to the end of the previous one.
void StartLine(LineBuffer& line);

// Applies one key to the line being typed. `echo` receives what the key
// shows on the screen. True when the key was Enter and the line is complete.
bool ApplyKey(LineBuffer& line, int key, std::string& echo);

}  // namespace baseconvert
