// baseconvert's main routine: asks for a source base, a number written in it
// and a target base, and prints the number in both bases on one line.
#pragma once

namespace baseconvert {

// Runs the whole program on the console device in use, from StartConsole to
// EndProgram; it does not return.
[[noreturn]] void RunBaseConverter();

}  // namespace baseconvert
