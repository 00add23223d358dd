/*
 * Turns a platform fault record into a failure index and a message. The code is looked up in a
 * fixed table, and the resulting index then decides how the text is made: composed from the
 * fault's addresses, composed from the raw code, or taken from the stock messages. The text is
 * built directly in the caller's struct.
 */
#include "console/system_exception.h"

#include "console/bounded_text.h"
#include "console/failures.h"

namespace console {
namespace {

struct CodeIndex {
  uint32_t code;
  int32_t index;
};

// Codes may share an index: inexact result, invalid operation and stack check all give 6, so an
// index can't be turned back into its code.
constexpr CodeIndex kExceptionIndexes[] = {
    {platform::kAccessViolation, 11},       {platform::kArrayBoundsExceeded, 4},
    {platform::kFloatDenormalOperand, 9},   {platform::kFloatDivideByZero, 7},
    {platform::kFloatInexactResult, 6},     {platform::kFloatInvalidOperation, 6},
    {platform::kFloatOverflow, 8},          {platform::kFloatStackCheck, 6},
    {platform::kFloatUnderflow, 9},         {platform::kIntegerDivideByZero, 3},
    {platform::kIntegerOverflow, 5},        {platform::kPrivilegedInstruction, 12},
    {platform::kStackOverflow, 14},         {platform::kControlCExit, 13},
};

void AccessViolationMessage(const platform::SystemException& exception, BoundedText& text) {
  platform::ModuleLocation module;
  text.Add("Access violation at address ");
  text.AddHex(exception.address, 8);
  // The module's name is filled in only when the lookup succeeds; a jump through a null pointer
  // leaves address 0 and skips it.
  if (exception.address != 0 && platform::FindModule(exception.address, &module)) {
    text.Add(" in module '");
    text.Add(module.name);
    text.Add("'");
  }
  text.Add(". ");
  text.Add(exception.access_kind == 0 ? "Read" : "Write");
  text.Add(" of address ");
  text.AddHex(exception.data_address, 8);
}

}  // namespace

int32_t FailureIndexForException(uint32_t code) {
  for (const CodeIndex& entry : kExceptionIndexes) {
    if (entry.code == code) return entry.index;
  }
  // A breakpoint, 0x80000003, has no entry and ends here.
  return kFailureExternal;
}

void ConvertSystemException(const platform::SystemException& exception, ConvertedException* out) {
  out->index = FailureIndexForException(exception.code);
  BoundedText text{out->message, 0, static_cast<int>(sizeof(out->message))};
  if (out->index == kFailureAccessViolation) {
    AccessViolationMessage(exception, text);
  } else if (out->index == kFailureExternal) {
    text.Add("External exception ");
    text.AddHex(exception.code, 1);
  } else {
    text.Add(FailureMessage(out->index));
  }
  // Message() reads exactly this many bytes, so the length is taken after the last Add.
  out->length = text.length;
}

}  // namespace console
