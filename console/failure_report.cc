/*
 * Resolves a failure's address to a module and an offset, composes the text in a stack buffer and
 * hands it to standard output in one piece. BoundedText does the cutting, so the composing code
 * adds its parts without checking for room.
 */
#include "console/failure_report.h"

#include <cstring>

#include "console/bounded_text.h"
#include "console/module_table.h"
#include "console/text_channel.h"

namespace console {
namespace {

// Outside any module the offset is taken from the address at which a
// program's code begins, above its first page.
constexpr uintptr_t kProgramCodeStart = 4096;

}  // namespace

int ComposeFailureReport(std::string_view class_name, std::string_view module_name,
                         uint32_t offset, std::string_view message, char* out) {
  BoundedText text{out, 0, kMaxReport};
  text.Add("Exception ");
  text.Add(class_name);
  text.Add(" in module ");
  text.Add(module_name);
  text.Add(" at ");
  text.AddHex(offset, kAddressHexDigits);
  text.Add(".\n");
  text.Add(message);
  // Emptiness is tested first because back() needs at least one character. "a.b" gains a period,
  // "Done." does not.
  if (!message.empty() && message.back() != '.') text.Add(".");
  return text.length;
}

void LocateAddress(const void* address, char* module_name, uint32_t* offset) {
  uintptr_t value = reinterpret_cast<uintptr_t>(address);
  platform::ModuleLocation location;
  // A null address is not looked up: it yields the program's own file with offset 0, as
  // subtracting 4096 from it would wrap around.
  if (value != 0 && platform::FindModule(value, &location)) {
    std::memcpy(module_name, location.name, sizeof(location.name));
    *offset = static_cast<uint32_t>(value - location.load_address);
    return;
  }
  const char* program = platform::ProgramFileName();
  size_t length = std::strlen(program);
  std::memcpy(module_name, program, length + 1);
  *offset = value == 0 ? 0 : static_cast<uint32_t>(value - kProgramCodeStart);
}

void WriteFailureReport(const Exception& failure) {
  char module_name[platform::kMaxModuleName + 1];
  uint32_t offset = 0;
  LocateAddress(failure.Address(), module_name, &offset);
  char report[kMaxReport];
  int length = ComposeFailureReport(failure.ClassName(), module_name, offset, failure.Message(), report);
  TextChannel& output = StandardOutput();
  WriteText(output, std::string_view(report, static_cast<size_t>(length)));
  // Written apart from the buffer, so even a report cut at kMaxReport ends its line.
  WriteLineEnd(output);
  // Nothing could show a second report when this one cannot be written.
  PendingIOError = 0;
}

}  // namespace console
