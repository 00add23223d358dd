/*
 * Builds failure objects and delivers them. ThrowFailure and HandSystemException both lead to
 * HandFailure, where the table entry for the index supplies the default message and the maker, and
 * the maker passes the finished object to DeliverFailure with the caller's action. Two objects are
 * kept for the whole run, and MakeStartupFailures must fill them before they are raised with their
 * proper messages. An I/O failure takes its text from PendingIOError instead and resets it.
 */
#include "console/failures.h"

#include <cstring>

#include "console/bounded_text.h"
#include "console/checks.h"
#include "console/module_table.h"
#include "console/number_format.h"

namespace console {
namespace {

// FailureMessage uses the index as a position in the table, so the two must agree. Indexes 0, 1, 3
// stop at 3, where 2 is expected, and a duplicate stops the same way; a table that ends too early
// fails the final comparison.
constexpr bool TableInIndexOrder() {
  int32_t expected = 0;
  for (const FailureKind& kind : kFailureKinds) {
    if (kind.index != expected++) return false;
  }
  return expected == kLastFailureIndex + 1;
}
static_assert(TableInIndexOrder(), "kFailureKinds holds every index once, in order");

struct IOMessage {
  int32_t code;
  std::string_view text;
};
// IOErrorMessage copies these without checking for room, so each must fit in kMaxIOMessage bytes;
// the longest now has 23.
constexpr IOMessage kIOMessages[] = {
    {2, "File not found"},    {3, "Invalid filename"}, {4, "Too many open files"},
    {5, "File access denied"}, {100, "Read beyond end of file"}, {101, "Disk full"},
    {106, "Invalid numeric input"},
};
// "I/O error " and a code of at most 11 characters.
constexpr int kMaxIOMessage = 32;

EOutOfMemory out_of_memory{""};
EInvalidPointer invalid_pointer{""};

// The module clause is left out when the address is null or lies in no known module; the sentence
// still reads correctly without it.
void AccessViolationMessage(const platform::SystemException& exception, BoundedText& text) {
  platform::ModuleLocation module;
  text.Add("Access violation at address ");
  text.AddHex(exception.address, kAddressHexDigits);
  if (exception.address != 0 && platform::FindModule(exception.address, &module)) {
    text.Add(" in module '");
    text.Add(module.name);
    text.Add("'");
  }
  text.Add(". ");
  text.Add(exception.access_kind == 0 ? "Read" : "Write");
  text.Add(" of address ");
  text.AddHex(exception.data_address, kAddressHexDigits);
}

}  // namespace

// Longer text is cut at kMaxMessage bytes. No terminating byte is added here, so the stored length
// is what marks the end.
Exception::Exception(std::string_view message) {
  message_length_ = message.size() < kMaxMessage ? message.size() : kMaxMessage;
  std::memcpy(message_, message.data(), message_length_);
}

// Built from the pending code, which is then cleared.
template <>
void MakeFailure<EInOutError>(std::string_view, const void* address, uint32_t,
                              FailureAction action) {
  char text[kMaxIOMessage];
  int32_t code = PendingIOError;
  int length = IOErrorMessage(code, text);
  // Must come after the code is read and before delivery: with kThrowFailure control does not come
  // back, and the code would stay pending.
  PendingIOError = 0;
  EInOutError failure(std::string_view(text, static_cast<size_t>(length)), code);
  DeliverFailure(failure, address, action);
}

// The objects made at start-up are raised as copies; no new object is made.
template <>
void MakeFailure<EOutOfMemory>(std::string_view, const void* address, uint32_t,
                               FailureAction action) {
  EOutOfMemory failure = out_of_memory;
  DeliverFailure(failure, address, action);
}

template <>
void MakeFailure<EInvalidPointer>(std::string_view, const void* address, uint32_t,
                                  FailureAction action) {
  EInvalidPointer failure = invalid_pointer;
  DeliverFailure(failure, address, action);
}

template <>
void MakeFailure<EExternalException>(std::string_view message, const void* address,
                                     uint32_t system_code, FailureAction action) {
  EExternalException failure(message, system_code);
  DeliverFailure(failure, address, action);
}

std::string_view FailureMessage(int32_t index) {
  // Index 0, the I/O error, has no fixed text because its message depends on the code; it gets an
  // empty view, like an index outside the table.
  if (index < 1 || index > kLastFailureIndex) return {};
  return kFailureKinds[index].message;
}

// Writes no terminating byte and returns the length. A listed code gives its own text; 103 is not
// listed and gives "I/O error 103", length 13.
int IOErrorMessage(int32_t code, char* out) {
  for (const IOMessage& entry : kIOMessages) {
    if (entry.code == code) {
      std::memcpy(out, entry.text.data(), entry.text.size());
      return static_cast<int>(entry.text.size());
    }
  }
  constexpr std::string_view kPrefix = "I/O error ";
  std::memcpy(out, kPrefix.data(), kPrefix.size());
  int length = static_cast<int>(kPrefix.size());
  return length + FormatInteger(code, out + length);
}

void HandFailure(int32_t index, const void* address, std::string_view message,
                 uint32_t exception_code, FailureAction action) {
  const FailureKind& kind = FailureKindOf(index);
  // An empty message stands for the table's text, so callers with nothing to add need not look it
  // up.
  if (message.empty()) message = kind.message;
  kind.make(message, address, exception_code, action);
}

void ThrowFailure(int32_t index, const void* address, std::string_view message) {
  HandFailure(index, address, message, 0, kThrowFailure);
  // With kThrowFailure the call above leaves by an exception; if it ever returned, behaviour would
  // be undefined.
  __builtin_unreachable();
}

void MakeStartupFailures() {
  out_of_memory = EOutOfMemory(FailureMessage(kFailureOutOfMemory));
  invalid_pointer = EInvalidPointer(FailureMessage(kFailureInvalidPointer));
}

const EOutOfMemory& OutOfMemoryObject() { return out_of_memory; }

// Entries are tried in table order and the first that contains the code wins; a code that none
// contains counts as an external exception.
int32_t FailureIndexForException(uint32_t code) {
  for (const FailureKind& kind : kFailureKinds) {
    if (kind.system_codes.Contains(code)) return kind.index;
  }
  return kFailureExternal;
}

// The table texts for access violations and external exceptions hold placeholders, so these two
// are composed from the exception's own values: code 0x1F gives "External exception 1F". Other
// failures take the table text unchanged.
void ConvertSystemException(const platform::SystemException& exception, ConvertedException* out) {
  out->index = FailureIndexForException(exception.code);
  BoundedText text{out->message, 0, static_cast<int>(sizeof(out->message))};
  if (out->index == kFailureAccessViolation) {
    AccessViolationMessage(exception, text);
  } else if (out->index == kFailureExternal) {
    text.Add("External exception ");
    text.AddHex(exception.code, 1);  // no leading zeros
  } else {
    text.Add(FailureMessage(out->index));
  }
  out->length = text.length;
}

void HandSystemException(const platform::SystemException& exception, FailureAction action) {
  ConvertedException converted;
  ConvertSystemException(exception, &converted);
  // The address reported is that of the system exception, not of this routine. The system code
  // goes along because EExternalException is built from it as well as from the text.
  HandFailure(converted.index, reinterpret_cast<const void*>(exception.address),
              converted.Message(), exception.code, action);
}

}  // namespace console
