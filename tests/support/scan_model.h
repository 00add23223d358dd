// What a scan of a source must give, worked out byte by byte from the rules
// of the three states and apart from the state table that the program uses:
// the mirror and both counts. Shared by the unit tests and the fuzz target.
#pragma once

#include <cstdint>
#include <string>

struct ScanModel {
  std::string mirror;
  int32_t comment = 0;
  int32_t other = 0;
};

enum class ScanModelState { kCode, kString, kComment };

// Each byte: what the mirror receives (or nothing), which count rises, and
// the next state.
inline void StepScanModel(ScanModel& model, ScanModelState& state, char c) {
  bool layout = c == '\n' || c == '\r' || c == ' ';
  if (layout) {
    model.mirror += c;
    return;
  }
  switch (state) {
    case ScanModelState::kCode:
      if (c == '\'') {
        ++model.other;
        state = ScanModelState::kString;
      } else if (c == '{' || c == '}') {
        model.mirror += c;
        ++model.comment;
        if (c == '{') state = ScanModelState::kComment;
      } else {
        model.mirror += ' ';
        ++model.other;
      }
      return;
    case ScanModelState::kString:
      if (c == '\'') {
        ++model.other;
        state = ScanModelState::kCode;
      } else if (c == '{') {
        ++model.other;
      } else if (c != '}') {
        model.mirror += ' ';
        ++model.other;
      }
      return;
    case ScanModelState::kComment:
      ++model.comment;
      if (c != '\'') model.mirror += c;
      if (c == '}') state = ScanModelState::kCode;
      return;
  }
}

inline ScanModel ExpectedScan(const std::string& source) {
  ScanModel model;
  ScanModelState state = ScanModelState::kCode;
  size_t end = source.find('\x1a');
  std::string data = source.substr(0, end);
  // An empty source is read as one byte 26, which is of class other.
  if (data.empty()) data = "\x1a";
  for (char c : data) StepScanModel(model, state, c);
  return model;
}
