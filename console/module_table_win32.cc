#include <windows.h>

#include <cstring>

#include "console/module_table.h"

namespace platform {
namespace {

char program_name[kMaxModuleName + 1] = "";
// Outside the stack: the report may be composed after a stack overflow.
char module_path[MAX_PATH + 1];

const char* BaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') base = p + 1;
  }
  return base;
}

// The file name of the module loaded at `module` (the program for null),
// without its folder, as the system spells it.
bool ModuleName(HMODULE module, char* out) {
  DWORD length = GetModuleFileNameA(module, module_path, sizeof module_path);
  if (length == 0 || length >= sizeof module_path) return false;
  const char* base = BaseName(module_path);
  size_t size = std::strlen(base);
  if (size > kMaxModuleName) size = kMaxModuleName;
  std::memcpy(out, base, size);
  out[size] = '\0';
  return true;
}

}  // namespace

// The system keeps the module list itself; only the program's name is kept.
void NoteModules() { ModuleName(nullptr, program_name); }

// The memory region that holds the address belongs to the allocation that
// the loader made for the module's image, which starts at its load address.
bool FindModule(uintptr_t address, ModuleLocation* location) {
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) == 0)
    return false;
  if (region.State != MEM_COMMIT || region.Type != MEM_IMAGE) return false;
  if (!ModuleName(static_cast<HMODULE>(region.AllocationBase), location->name)) return false;
  location->load_address = reinterpret_cast<uintptr_t>(region.AllocationBase);
  return true;
}

const char* ProgramFileName() {
  if (program_name[0] == '\0') NoteModules();
  return program_name;
}

}  // namespace platform
