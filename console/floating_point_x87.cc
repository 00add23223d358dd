/*
 * Runs fninit before fldcw, because fninit overwrites the control word.
 */
#include "console/floating_point.h"

namespace platform {

void ResetFloatingPoint() {
  const uint16_t control_word = kFloatControlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(control_word));
}

}  // namespace platform
