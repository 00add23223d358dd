#include "console/floating_point.h"

namespace platform {
namespace {

// What the layer's own extended arithmetic does, as kFloatControlWord asks.
constexpr bool Masked(int bit) { return (kFloatControlWord >> bit & 1) != 0; }
static_assert(!Masked(0) && !Masked(2) && !Masked(3),
              "invalid operation, zero divide and overflow raise their failures");
static_assert(Masked(1) && Masked(4) && Masked(5),
              "denormal operands, underflow and inexact results pass");
static_assert((kFloatControlWord >> 8 & 3) == 3, "64-bit significand");
static_assert((kFloatControlWord >> 10 & 3) == 0, "round to nearest, ties to even");

}  // namespace

// Without the x87 unit there is nothing to load.
void ResetFloatingPoint() {}

}  // namespace platform
