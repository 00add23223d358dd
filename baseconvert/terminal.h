// The console device of a Linux process. When standard input is a terminal,
// that terminal is the screen and the keyboard, in raw mode from Start to
// Restore, and given back as found on every way out, signals and crashes
// included. Otherwise keys come from standard input and the screen text goes
// to standard output.
#pragma once

#include "baseconvert/console_device.h"

namespace baseconvert {

ConsoleDevice& TerminalConsole();

}  // namespace baseconvert
