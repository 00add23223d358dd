// The modules (the program file and its libraries) loaded in the process, and
// which of them holds a code address: the failure report names the module
// and the offset into it.
#pragma once

#include <cstdint>

namespace platform {

// A module's file name, without its folder, is cut to this many characters.
inline constexpr int kMaxModuleName = 260;

struct ModuleLocation {
  char name[kMaxModuleName + 1];
  uintptr_t load_address;
};

// Notes the loaded modules, so that a fault handler can look them up
// without the dynamic loader, which is not safe inside one. Start-up calls
// it; the lookups below note them first when nobody has.
void NoteModules();

// Finds the loaded module (executable or library) holding `address`.
bool FindModule(uintptr_t address, ModuleLocation* location);
// The file name of the program itself.
const char* ProgramFileName();

}  // namespace platform
