#include "console/module_table.h"

#include <limits.h>
#include <link.h>
#include <signal.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstring>

namespace platform {
namespace {

struct Module {
  char name[kMaxModuleName + 1];
  uintptr_t start;
  uintptr_t end;
  uintptr_t load_address;
};
constexpr int kMaxModules = 64;
Module modules[kMaxModules];
int module_count = 0;
bool modules_noted = false;
// The program's own name is taken only when a report asks for it, which
// spares every start the work; neither way of taking it allocates or takes
// a lock, so a fault handler may do it.
volatile sig_atomic_t program_name_read = 0;
char program_name[kMaxModuleName + 1] = "";
// Outside the stack: a small stack limit must still leave room.
char program_path[PATH_MAX];

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// Whoever starts a program or loads a library chooses its file's name, so
// the name is cut to its room and shows no byte that could drive a terminal:
// each byte outside printable ASCII becomes "?".
void CopyName(const char* path, char* out) {
  const char* base = BaseName(path);
  size_t length = std::strlen(base);
  if (length > kMaxModuleName) length = kMaxModuleName;
  for (size_t i = 0; i < length; ++i) {
    unsigned char byte = static_cast<unsigned char>(base[i]);
    out[i] = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
  }
  out[length] = '\0';
}

// The kernel's name for a program started from an open descriptor
// (fexecve): "/dev/fd/N", or "/proc/self/fd/N" from older C libraries.
bool NamesADescriptor(const char* path) {
  const char* base = BaseName(path);
  if (*base == '\0' || base - path < 4 || std::strncmp(base - 4, "/fd/", 4) != 0) return false;
  for (const char* c = base; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return true;
}

// Each module's load address is where its lowest segment lies, as for an
// image base. The program is the first object listed, without a name.
int NoteModule(struct dl_phdr_info* info, size_t, void*) {
  if (module_count == kMaxModules) return 1;
  Module& module = modules[module_count];
  module.start = 0;
  module.end = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    uintptr_t start = info->dlpi_addr + header.p_vaddr;
    uintptr_t end = start + header.p_memsz;
    if (module.end == 0 || start < module.start) module.start = start;
    if (end > module.end) module.end = end;
  }
  if (module.end == 0) return 0;
  module.load_address = module.start;
  // The program's entry keeps no name: it is the program's name, read when
  // the entry is found.
  bool is_program = module_count == 0;
  if (is_program) {
    module.name[0] = '\0';
    ++module_count;
    return 0;
  }
  CopyName(info->dlpi_name, module.name);
  if (module.name[0] != '\0') ++module_count;
  return 0;
}

// The path that the program was started from, as its starter gave it to
// the kernel, which keeps it in the process's own memory: the name stays
// whatever becomes of the file later (replaced by an upgrade, renamed), and
// taking it needs no system call. A link keeps its own name, the name that
// the program was started by. Only a start without a name falls back to the
// file's present name.
void ReadProgramName() {
  if (program_name_read != 0) return;
  const char* started_as = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started_as != nullptr && !NamesADescriptor(started_as)) {
    CopyName(started_as, program_name);
  } else {
    ssize_t length = readlink("/proc/self/exe", program_path, sizeof(program_path) - 1);
    if (length > 0) {
      program_path[length] = '\0';
      CopyName(program_path, program_name);
    }
  }
  program_name_read = 1;
}

}  // namespace

void NoteModules() {
  module_count = 0;
  dl_iterate_phdr(NoteModule, nullptr);
  modules_noted = true;
}

bool FindModule(uintptr_t address, ModuleLocation* location) {
  // A program notes them at start-up; this is for code that never started.
  if (!modules_noted) NoteModules();
  for (int i = 0; i < module_count; ++i) {
    const Module& module = modules[i];
    if (address < module.start || address >= module.end) continue;
    if (i == 0) {
      // The program itself, if it has a name.
      ReadProgramName();
      if (program_name[0] == '\0') return false;
      std::memcpy(location->name, program_name, sizeof(program_name));
    } else {
      std::memcpy(location->name, module.name, sizeof(module.name));
    }
    location->load_address = module.load_address;
    return true;
  }
  return false;
}

const char* ProgramFileName() {
  ReadProgramName();
  return program_name;
}

}  // namespace platform
