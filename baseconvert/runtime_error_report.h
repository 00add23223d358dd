// "Runtime error NNN at SSSS:OOOO." and CR LF: the line with which a failed
// check ends the program.
#pragma once

#include <cstdint>
#include <string>

namespace baseconvert {

// The error number's low 8 bits as three decimal digits, then the place of
// the failure as segment and offset, four upper-case hexadecimal digits each.
std::string RuntimeErrorReport(unsigned error_number, uint16_t segment, uint16_t offset);

// Upper-case hexadecimal digits, at least `min_digits` of them (at most 16),
// never cut; the length written.
int FormatHex(uint64_t value, int min_digits, char* out);

}  // namespace baseconvert
