// <windows.h> for the files that also see the layer's own functions named
// after the system's: its CreateFile macro would rename platform::CreateFile.
#pragma once

#include <windows.h>

#undef CreateFile
