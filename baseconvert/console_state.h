// What the parts of the DOS console share among themselves; not for the
// program's own code.
#pragma once

#include "baseconvert/console_device.h"

namespace baseconvert {

ConsoleDevice& Device();
// Ends the program with "^C" when the break key was pressed. Follows every
// key read and every transfer of output text to the screen.
void CheckBreak();
// Empties the keyboard line buffer at start-up.
void ResetInput();

}  // namespace baseconvert
