#include "console/failures.h"

#include <cstring>

#include "console/number_format.h"
#include "console/text_channel.h"

namespace console {
namespace {

constexpr std::string_view kMessages[] = {
    "",
    "Out of memory",
    "Invalid pointer operation",
    "Division by zero",
    "Range check error",
    "Integer overflow",
    "Invalid floating point operation",
    "Floating point division by zero",
    "Floating point overflow",
    "Floating point underflow",
    "Invalid class typecast",
    "Access violation at address %p. %s of address %p",
    "Privileged instruction",
    "Control-C hit",
    "Stack overflow",
    "Invalid variant type conversion",
    "Invalid variant operation",
    "Variant method calls not supported",
    "Error creating variant array",
    "Variant is not an array",
    "Variant array index out of bounds",
    "Assertion failed",
    "External exception %x",
    "Interface not supported",
};
constexpr int32_t kLastIndex = 23;

struct IOMessage {
  int32_t code;
  std::string_view text;
};
constexpr IOMessage kIOMessages[] = {
    {2, "File not found"},    {3, "Invalid filename"}, {4, "Too many open files"},
    {5, "File access denied"}, {100, "Read beyond end of file"}, {101, "Disk full"},
    {106, "Invalid numeric input"},
};

EOutOfMemory out_of_memory{""};
EInvalidPointer invalid_pointer{""};

// Makes the failure object for an index on the stack and hands it, with its
// own class, to `action`: throwing it, or reporting it from a fault handler
// where nothing may be thrown.
template <typename Failure, typename Action>
void Hand(std::string_view message, const void* address, Action& action) {
  Failure failure(message);
  failure.SetAddress(address);
  action(failure);
}

template <typename Action>
void WithFailure(int32_t index, const void* address, std::string_view message,
                 uint32_t exception_code, Action&& action) {
  if (message.empty()) message = FailureMessage(index);
  switch (index) {
    case 1: {
      EOutOfMemory failure = out_of_memory;
      failure.SetAddress(address);
      action(failure);
      return;
    }
    case 2: {
      EInvalidPointer failure = invalid_pointer;
      failure.SetAddress(address);
      action(failure);
      return;
    }
    case 3: return Hand<EDivByZero>(message, address, action);
    case 4: return Hand<ERangeError>(message, address, action);
    case 5: return Hand<EIntOverflow>(message, address, action);
    case 6: return Hand<EInvalidOp>(message, address, action);
    case 7: return Hand<EZeroDivide>(message, address, action);
    case 8: return Hand<EOverflow>(message, address, action);
    case 9: return Hand<EUnderflow>(message, address, action);
    case 10: return Hand<EInvalidCast>(message, address, action);
    case 11: return Hand<EAccessViolation>(message, address, action);
    case 12: return Hand<EPrivilege>(message, address, action);
    case 13: return Hand<EControlC>(message, address, action);
    case 14: return Hand<EStackOverflow>(message, address, action);
    case 15: case 16: case 17: case 18: case 19: case 20:
      return Hand<EVariantError>(message, address, action);
    case 21: return Hand<EAssertionFailed>(message, address, action);
    case 22: {
      EExternalException failure(message, exception_code);
      failure.SetAddress(address);
      action(failure);
      return;
    }
    case 23: return Hand<EIntfCastError>(message, address, action);
    default: {
      char text[32];
      int32_t code = PendingIOError;
      int length = IOErrorMessage(code, text);
      PendingIOError = 0;
      EInOutError failure(std::string_view(text, static_cast<size_t>(length)), code);
      failure.SetAddress(address);
      action(failure);
      return;
    }
  }
}

}  // namespace

Exception::Exception(std::string_view message) {
  message_length_ = message.size() < kMaxMessage ? message.size() : kMaxMessage;
  std::memcpy(message_, message.data(), message_length_);
}

std::string_view FailureMessage(int32_t index) {
  if (index < 1 || index > kLastIndex) return {};
  return kMessages[index];
}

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

void ThrowFailure(int32_t index, const void* address, std::string_view message) {
  WithFailure(index, address, message, 0, [](const auto& failure) { throw failure; });
  __builtin_unreachable();
}

void HandFailure(int32_t index, const void* address, std::string_view message,
                 uint32_t exception_code, void (*action)(const Exception&)) {
  WithFailure(index, address, message, exception_code, action);
}

void MakeStartupFailures() {
  out_of_memory = EOutOfMemory(FailureMessage(kFailureOutOfMemory));
  invalid_pointer = EInvalidPointer(FailureMessage(kFailureInvalidPointer));
}

const EOutOfMemory& OutOfMemoryObject() { return out_of_memory; }

}  // namespace console
