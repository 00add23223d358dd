#include <dlfcn.h>

#include <cstdint>

#include "baseconvert/code_location.h"

namespace baseconvert {

CodeLocation LocationOf(const void* code_address) {
  Dl_info info{};
  uintptr_t address = reinterpret_cast<uintptr_t>(code_address);
  uintptr_t base = 0;
  if (dladdr(code_address, &info) != 0) base = reinterpret_cast<uintptr_t>(info.dli_fbase);
  // The high half of a 32-bit distance is the segment, the low half the offset.
  auto distance = static_cast<uint32_t>(address - base);
  return {static_cast<uint16_t>(distance >> 16), static_cast<uint16_t>(distance & 0xFFFF)};
}

}  // namespace baseconvert
