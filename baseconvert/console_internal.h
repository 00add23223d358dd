// What the parts of the DOS console share among themselves; internal, not for
// the program's own code, which includes dos_console.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "baseconvert/console_device.h"

namespace baseconvert {

ConsoleDevice& Device();
// Puts text on the screen; text that the device refuses leaves a write error
// pending for the next CheckIO.
void PutOnScreenOrNoteError(std::string_view text);
// Ends the program with "^C" when the break key was pressed. Follows every
// key read and every transfer of output text to the screen.
void CheckBreak();
// Empties the keyboard line buffer at start-up.
void ResetInput();

// The value in decimal, "-" in front of a negative one; at most 11 bytes,
// the length written.
int FormatInteger(int32_t value, char* out);

}  // namespace baseconvert
