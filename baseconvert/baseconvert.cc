// baseconvert: converts one number from one base to another on the terminal.
#include "baseconvert/base_converter.h"
#include "baseconvert/dos_console.h"
#include "baseconvert/terminal.h"

int main() {
  baseconvert::UseConsoleDevice(baseconvert::TerminalConsole());
  baseconvert::RunBaseConverter();
}
