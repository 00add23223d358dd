// The scan of a source file: a three-state machine (code, string, comment)
// that writes the comment mirror and counts comment and other characters.
#pragma once

#include <cstdint>

#include "console/text_channel.h"

namespace commentmeter {

extern int32_t CommentCount;
extern int32_t OtherCount;

// Reads `source` to its end and writes one mirror byte or none for each byte.
void ScanSource(console::TextChannel& source, console::TextChannel& mirror);

}  // namespace commentmeter
