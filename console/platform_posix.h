// What the posix layer adds to platform.h for itself and its tests.
#pragma once

#include <cstdint>

namespace platform {

// Windows error number for a POSIX errno value.
uint32_t ErrorFromErrno(int error);

}  // namespace platform
