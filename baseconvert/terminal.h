// The console device of a Linux process. When standard input is a terminal,
// that terminal is the screen and the keyboard, in raw mode from Start to
// Restore, and given back as found on every way out, signals and crashes
// included; a stop gives it back too. Whenever the program is in the
// foreground and waits for a key, the terminal is raw; in the background it
// is left alone. Signals that the parent ignored stay ignored. Otherwise the
// input bytes come from standard input and the screen text goes to standard
// output.
//
// The console device of a Windows process, in the same way: when standard
// input is a console, its key events are the keyboard and it is the screen,
// in code page 437, with its modes and code pages given back as found on
// every way out that the process sees; Ctrl-C and Ctrl-Break are the break
// key. Otherwise the bytes come from standard input, and the screen text
// goes to standard output, in code page 437 when that is a console.
#pragma once

#include "baseconvert/console_device.h"

namespace baseconvert {

ConsoleDevice& TerminalConsole();

}  // namespace baseconvert
