// What the parts of the DOS console share among themselves; not for the
// program's own code.
#pragma once

#include "baseconvert/console_device.h"

namespace baseconvert {

ConsoleDevice& Device();
// Puts text on the screen; text that it cannot show leaves a write fault
// pending for the next CheckIO.
void ShowOnScreen(std::string_view text);
// Ends the program with "^C" when the break key was pressed. Follows every
// key read and every transfer of output text to the screen.
void CheckBreak();
// Empties the keyboard line buffer at start-up.
void ResetInput();

}  // namespace baseconvert
