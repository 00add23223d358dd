// Failures: the failure classes, the one table of failure kinds, and the
// making of a failure object, whether a check raises it or the processor
// signals it as a system exception.
//
// A failure carries its message and the code address at which it was raised.
// No program catches one, so each ends the program with the failure report.
// Every kind has a failure index; kFailureKinds names each index with its
// class, its message and the system exception codes that convert to it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "console/fault_signals.h"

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

// Receives a failure object that is made but not thrown: the fault handler
// reports it, as nothing may be thrown out of it.
using FailureAction = void (*)(const Exception& failure);
// The action that throws the object, with its own class.
inline constexpr FailureAction kThrowFailure = nullptr;

// Makes the object of a kind's class with `message` and `address` and hands
// it to `action`. `system_code` is what an EExternalException keeps.
using FailureMaker = void (*)(std::string_view message, const void* address,
                              uint32_t system_code, FailureAction action);

template <typename Failure>
void DeliverFailure(Failure& failure, const void* address, FailureAction action) {
  failure.SetAddress(address);
  if (action == kThrowFailure) throw failure;
  action(failure);
}

template <typename Failure>
void MakeFailure(std::string_view message, const void* address, uint32_t, FailureAction action) {
  Failure failure(message);
  DeliverFailure(failure, address, action);
}
// These four are made differently; see failures.cc.
template <>
void MakeFailure<EInOutError>(std::string_view, const void*, uint32_t, FailureAction);
template <>
void MakeFailure<EOutOfMemory>(std::string_view, const void*, uint32_t, FailureAction);
template <>
void MakeFailure<EInvalidPointer>(std::string_view, const void*, uint32_t, FailureAction);
template <>
void MakeFailure<EExternalException>(std::string_view, const void*, uint32_t, FailureAction);

// The system exception codes that convert to one kind.
struct SystemCodes {
  static constexpr int kMaxCodes = 3;

  constexpr SystemCodes() = default;
  constexpr SystemCodes(std::initializer_list<uint32_t> list) {
    for (uint32_t code : list) codes[count++] = code;
  }
  constexpr bool Contains(uint32_t code) const {
    for (int i = 0; i < count; ++i) {
      if (codes[i] == code) return true;
    }
    return false;
  }

  uint32_t codes[kMaxCodes] = {};
  int count = 0;
};

// The failure indexes; each one's row in kFailureKinds says what it is.
// Index 0 and any index outside 1 to kLastFailureIndex are a failed I/O
// operation.
enum FailureIndex : int32_t {
  kFailureIO = 0,
  kFailureOutOfMemory = 1,
  kFailureInvalidPointer = 2,
  kFailureDivByZero = 3,
  kFailureRange = 4,
  kFailureIntOverflow = 5,
  kFailureInvalidOp = 6,
  kFailureZeroDivide = 7,
  kFailureOverflow = 8,
  kFailureUnderflow = 9,
  kFailureInvalidCast = 10,
  kFailureAccessViolation = 11,
  kFailurePrivilege = 12,
  kFailureControlC = 13,
  kFailureStackOverflow = 14,
  kFailureVariantConversion = 15,
  kFailureVariantOperation = 16,
  kFailureVariantMethodCall = 17,
  kFailureVariantArrayCreate = 18,
  kFailureVariantNotArray = 19,
  kFailureVariantIndex = 20,
  kFailureAssertion = 21,
  kFailureExternal = 22,
  kFailureIntfCast = 23,
  kLastFailureIndex = kFailureIntfCast,
};

struct FailureKind {
  FailureIndex index;
  FailureMaker make;  // names the class: MakeFailure<EDivByZero> makes an EDivByZero
  // Unformatted: the placeholders of the access violation and the external
  // exception are filled only when a system exception is converted.
  std::string_view message;
  SystemCodes system_codes;
};

// Every failure kind, in index order.
inline constexpr FailureKind kFailureKinds[] = {
    // A failed I/O operation; its message is that of the pending I/O error code.
    {kFailureIO, MakeFailure<EInOutError>, "", {}},
    // Memory exhausted; raised as the object made at start-up, as none can be made then.
    {kFailureOutOfMemory, MakeFailure<EOutOfMemory>, "Out of memory", {}},
    // A bad pointer given back to the memory manager; also made at start-up.
    {kFailureInvalidPointer, MakeFailure<EInvalidPointer>, "Invalid pointer operation", {}},
    // Integer division or remainder by zero, which the processor detects.
    {kFailureDivByZero, MakeFailure<EDivByZero>, "Division by zero",
     {platform::kIntegerDivideByZero}},
    // A value outside the range of its variable (CheckRange), or the processor's bounds check.
    {kFailureRange, MakeFailure<ERangeError>, "Range check error",
     {platform::kArrayBoundsExceeded}},
    // A signed 32-bit sum or product out of range (CheckedAdd, CheckedMultiply).
    {kFailureIntOverflow, MakeFailure<EIntOverflow>, "Integer overflow",
     {platform::kIntegerOverflow}},
    // Floating-point 0/0 and the other invalid operations.
    {kFailureInvalidOp, MakeFailure<EInvalidOp>, "Invalid floating point operation",
     {platform::kFloatInvalidOperation, platform::kFloatInexactResult,
      platform::kFloatStackCheck}},
    // Floating-point division of a non-zero value by zero.
    {kFailureZeroDivide, MakeFailure<EZeroDivide>, "Floating point division by zero",
     {platform::kFloatDivideByZero}},
    // A floating-point result too large for its format.
    {kFailureOverflow, MakeFailure<EOverflow>, "Floating point overflow",
     {platform::kFloatOverflow}},
    // A floating-point result too small, or a denormal operand, when unmasked.
    {kFailureUnderflow, MakeFailure<EUnderflow>, "Floating point underflow",
     {platform::kFloatUnderflow, platform::kFloatDenormalOperand}},
    // A failed class typecast; no program makes one.
    {kFailureInvalidCast, MakeFailure<EInvalidCast>, "Invalid class typecast", {}},
    // Memory read or written where nothing is mapped for it.
    {kFailureAccessViolation, MakeFailure<EAccessViolation>,
     "Access violation at address %p. %s of address %p", {platform::kAccessViolation}},
    // An instruction that only the system may run.
    {kFailurePrivilege, MakeFailure<EPrivilege>, "Privileged instruction",
     {platform::kPrivilegedInstruction}},
    // The system's control-C exit.
    {kFailureControlC, MakeFailure<EControlC>, "Control-C hit", {platform::kControlCExit}},
    // The stack ran into its guard.
    {kFailureStackOverflow, MakeFailure<EStackOverflow>, "Stack overflow",
     {platform::kStackOverflow}},
    // The six variant failures; no program uses variants.
    {kFailureVariantConversion, MakeFailure<EVariantError>, "Invalid variant type conversion", {}},
    {kFailureVariantOperation, MakeFailure<EVariantError>, "Invalid variant operation", {}},
    {kFailureVariantMethodCall, MakeFailure<EVariantError>, "Variant method calls not supported",
     {}},
    {kFailureVariantArrayCreate, MakeFailure<EVariantError>, "Error creating variant array", {}},
    {kFailureVariantNotArray, MakeFailure<EVariantError>, "Variant is not an array", {}},
    {kFailureVariantIndex, MakeFailure<EVariantError>, "Variant array index out of bounds", {}},
    // A failed assertion; no program asserts.
    {kFailureAssertion, MakeFailure<EAssertionFailed>, "Assertion failed", {}},
    // Every system exception code that no other row lists.
    {kFailureExternal, MakeFailure<EExternalException>, "External exception %x", {}},
    // An interface that an object does not support; no program has interfaces.
    {kFailureIntfCast, MakeFailure<EIntfCastError>, "Interface not supported", {}},
};

// The row of `index`; index 0's row for any index outside the table.
constexpr const FailureKind& FailureKindOf(int32_t index) {
  if (index < 1 || index > kLastFailureIndex) return kFailureKinds[kFailureIO];
  return kFailureKinds[index];
}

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
                 uint32_t exception_code, FailureAction action);

// The two objects made at start-up, thrown as copies when needed.
void MakeStartupFailures();
const EOutOfMemory& OutOfMemoryObject();

// Converting a system exception: the failure index of its code (the row that
// lists the code; kFailureExternal for any other), and the message with the
// access violation's and the external exception's placeholders filled in.
int32_t FailureIndexForException(uint32_t code);

struct ConvertedException {
  // The longest message, an access violation's in a module, needs about 350.
  static constexpr int kMaxMessage = 512;
  int32_t index;
  char message[kMaxMessage];
  int length;

  std::string_view Message() const { return {message, static_cast<size_t>(length)}; }
};

void ConvertSystemException(const platform::SystemException& exception, ConvertedException* out);

// Makes the failure that a system exception stands for, at the instruction
// address the system reports, and hands it to `action`.
void HandSystemException(const platform::SystemException& exception, FailureAction action);

}  // namespace console
