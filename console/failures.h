// The failure classes. A failure carries its message and the code address at
// which it was raised; no program catches one, so each ends the program with
// the failure report.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

class Exception {
 public:
  explicit Exception(std::string_view message);
  virtual ~Exception() = default;
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;

  virtual const char* ClassName() const { return "Exception"; }
  std::string_view Message() const { return {message_, message_length_}; }
  const void* Address() const { return address_; }
  void SetAddress(const void* address) { address_ = address; }

 private:
  // Fixed storage: a failure can be made where no memory can be allocated,
  // in the out-of-memory case and in a fault handler.
  static constexpr size_t kMaxMessage = 1024;
  char message_[kMaxMessage];
  size_t message_length_;
  const void* address_ = nullptr;
};

#define CONSOLE_FAILURE_CLASS(Name, Parent)                                   \
  class Name : public Parent {                                                \
   public:                                                                    \
    using Parent::Parent;                                                     \
    const char* ClassName() const override { return #Name; }                  \
  }

CONSOLE_FAILURE_CLASS(EOutOfMemory, Exception);
CONSOLE_FAILURE_CLASS(EInvalidPointer, Exception);
CONSOLE_FAILURE_CLASS(EIntError, Exception);
CONSOLE_FAILURE_CLASS(EDivByZero, EIntError);
CONSOLE_FAILURE_CLASS(ERangeError, EIntError);
CONSOLE_FAILURE_CLASS(EIntOverflow, EIntError);
CONSOLE_FAILURE_CLASS(EMathError, Exception);
CONSOLE_FAILURE_CLASS(EInvalidOp, EMathError);
CONSOLE_FAILURE_CLASS(EZeroDivide, EMathError);
CONSOLE_FAILURE_CLASS(EOverflow, EMathError);
CONSOLE_FAILURE_CLASS(EUnderflow, EMathError);
CONSOLE_FAILURE_CLASS(EInvalidCast, Exception);
CONSOLE_FAILURE_CLASS(EConvertError, Exception);
CONSOLE_FAILURE_CLASS(EAccessViolation, Exception);
CONSOLE_FAILURE_CLASS(EPrivilege, Exception);
CONSOLE_FAILURE_CLASS(EStackOverflow, Exception);
CONSOLE_FAILURE_CLASS(EControlC, Exception);
CONSOLE_FAILURE_CLASS(EVariantError, Exception);
CONSOLE_FAILURE_CLASS(EAssertionFailed, Exception);
CONSOLE_FAILURE_CLASS(EAbstractError, Exception);
CONSOLE_FAILURE_CLASS(EIntfCastError, Exception);

#undef CONSOLE_FAILURE_CLASS

class EInOutError : public Exception {
 public:
  EInOutError(std::string_view message, int32_t error_code)
      : Exception(message), ErrorCode(error_code) {}
  const char* ClassName() const override { return "EInOutError"; }
  int32_t ErrorCode;
};

class EExternalException : public Exception {
 public:
  EExternalException(std::string_view message, uint32_t exception_code)
      : Exception(message), ExceptionCode(exception_code) {}
  const char* ClassName() const override { return "EExternalException"; }
  // What is kept of the system's exception record.
  uint32_t ExceptionCode;
};

// Failure indexes of the software checks.
inline constexpr int32_t kFailureIO = 0;
inline constexpr int32_t kFailureOutOfMemory = 1;
inline constexpr int32_t kFailureInvalidPointer = 2;
inline constexpr int32_t kFailureDivByZero = 3;
inline constexpr int32_t kFailureRange = 4;
inline constexpr int32_t kFailureIntOverflow = 5;
inline constexpr int32_t kFailureAccessViolation = 11;
inline constexpr int32_t kFailureExternal = 22;

// The message of a failure index (1 to 23), unformatted; empty otherwise.
std::string_view FailureMessage(int32_t index);

// The message of an I/O error code: the table's text or "I/O error %d".
// Writes at most 24 bytes; returns the length.
int IOErrorMessage(int32_t code, char* out);

// Throws the failure object for `index` (index 0 and unknown indexes: the
// EInOutError of PendingIOError, which is then cleared), with the message
// given, or the index's own message when `message` is empty.
[[noreturn]] void ThrowFailure(int32_t index, const void* address, std::string_view message = {});

// Makes the same object as ThrowFailure and passes it to `action` instead;
// for the fault handler, which must not throw. `exception_code` is the system
// exception code an EExternalException keeps.
void HandFailure(int32_t index, const void* address, std::string_view message,
                 uint32_t exception_code, void (*action)(const Exception&));

// The two objects made at start-up, thrown as copies when needed.
void MakeStartupFailures();
const EOutOfMemory& OutOfMemoryObject();

}  // namespace console
