// The console device of a Linux process. When standard input is a terminal,
// that terminal is the screen and the keyboard, in raw mode from Start to
// Restore, and given back as found on every way out, signals and crashes
// included; a stop gives it back too, and raw mode returns when the program
// continues in the foreground. Otherwise the input bytes come from standard
// input and the screen text goes to standard output.
#pragma once

#include "baseconvert/console_device.h"

namespace baseconvert {

ConsoleDevice& TerminalConsole();

}  // namespace baseconvert
