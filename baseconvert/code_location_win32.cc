#include <windows.h>

#include <cstdint>

#include "baseconvert/code_location.h"

// The image header of the program itself, at the start of the loaded image.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace baseconvert {

CodeLocation LocationOf(const void* code_address) {
  uintptr_t address = reinterpret_cast<uintptr_t>(code_address);
  uintptr_t base = reinterpret_cast<uintptr_t>(&__ImageBase);
  // The high half of a 32-bit distance is the segment, the low half the offset.
  auto distance = static_cast<uint32_t>(address - base);
  return {static_cast<uint16_t>(distance >> 16), static_cast<uint16_t>(distance & 0xFFFF)};
}

}  // namespace baseconvert
