// The failure report: the two lines with which a failing program ends,
// naming the failure's class, the module and offset of its address, and its
// message.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/failures.h"
#include "console/module_table.h"

namespace console {

inline constexpr int kMaxReport = 1024;

// "Exception <class> in module <module> at <offset>.\n<message><suffix>",
// cut after 1024 bytes; returns the length written to `out`.
int ComposeFailureReport(std::string_view class_name, std::string_view module_name,
                         uint32_t offset, std::string_view message, char* out);

// The module holding `address` and the offset into it; outside any module
// the program's own file, with the address less 4096. `module_name` has room
// for platform::kMaxModuleName characters and the terminating byte.
void LocateAddress(const void* address, char* module_name, uint32_t* offset);

// Writes the report of `failure` to standard output as one write and a line
// end. A failing write is not reported again.
void WriteFailureReport(const Exception& failure);

}  // namespace console
