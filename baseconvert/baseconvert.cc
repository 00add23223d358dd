// baseconvert: converts one number from one base to another on the terminal.
#include <cstdlib>
#include <exception>

#include "baseconvert/base_converter.h"
#include "baseconvert/dos_console.h"
#include "baseconvert/terminal.h"

int main() {
  // Out of memory for a string ends in std::terminate, whose usual handler
  // writes to standard error; abort gives the terminal back and ends quietly.
  std::set_terminate([] { std::abort(); });
  baseconvert::UseConsoleDevice(baseconvert::TerminalConsole());
  baseconvert::RunBaseConverter();
}
