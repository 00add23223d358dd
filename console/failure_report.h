// The two-line report with which a failing program ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/failures.h"

namespace console {

inline constexpr int kMaxReport = 1024;

// "Exception <class> in module <module> at <offset>.\n<message><suffix>",
// cut after 1024 bytes; returns the length written to `out`.
int ComposeFailureReport(std::string_view class_name, std::string_view module_name,
                         uint32_t offset, std::string_view message, char* out);

// The module holding `address` and the offset into it; outside any module
// the program's own file, with the address less 4096.
void LocateAddress(const void* address, char* module_name, uint32_t* offset);

// Writes the report of `failure` to standard output as one write and a line
// end. A failing write is not reported again.
void WriteFailureReport(const Exception& failure);

}  // namespace console
