// Turning a system exception into the failure it stands for.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/system_faults.h"

namespace console {

// The failure index for a system exception code; 22 for unknown codes.
int32_t FailureIndexForException(uint32_t code);

struct ConvertedException {
  int32_t index;
  char message[512];
  int length;

  std::string_view Message() const { return {message, static_cast<size_t>(length)}; }
};

// The index and the message, with the access violation's and the external
// exception's placeholders filled in.
void ConvertSystemException(const platform::SystemException& exception, ConvertedException* out);

}  // namespace console
