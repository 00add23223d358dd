// The floating-point unit's settings for the programs' arithmetic.
#pragma once

#include <cstdint>

namespace platform {

// Invalid operation, division by zero and overflow unmasked; underflow,
// denormal operand and precision masked; 64-bit significand; round to nearest.
inline constexpr uint16_t kFloatControlWord = 0x1332;

// Resets the x87 unit and loads kFloatControlWord; on a processor without
// the unit the layer's own extended arithmetic (extended.h) behaves so.
void ResetFloatingPoint();

}  // namespace platform
