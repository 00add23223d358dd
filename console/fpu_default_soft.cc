#include "console/floating_point.h"

namespace platform {

// A stand-in until the processors without an x87 have the layer's own
// extended type: their unit keeps the C library's settings.
void ResetFloatingPoint() {}

}  // namespace platform
