// Where in the program a failure was detected, as DOS would name it: a
// segment and an offset. Both come from the code address counted from the
// start of the loaded program, so they are the same on every run of one build.
#pragma once

#include <cstdint>

namespace baseconvert {

struct CodeLocation {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

CodeLocation LocationOf(const void* code_address);

}  // namespace baseconvert
