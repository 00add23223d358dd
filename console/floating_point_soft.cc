#include "console/floating_point.h"

namespace platform {

// Without the x87 unit there is nothing to load: the layer's own extended
// arithmetic (soft_extended.cc) holds itself to kFloatControlWord.
void ResetFloatingPoint() {}

}  // namespace platform
