// Chooses the extended type on a processor without the x87 unit: the
// layer's own class (soft_extended.h), with the unit's format and results.
#pragma once

#include "console/soft_extended.h"

namespace console {

using Extended = SoftExtended;

}  // namespace console
