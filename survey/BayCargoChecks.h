#pragma once
// The checks of the bay and cargo-position window, in the order the user
// meets them: a bay's name and code; a cargo position's bay, name and code.
#include "survey/Checks.h"

namespace survey {

// On the bay boxes: ajmc, ajbh.
CheckList bayChecks();

// On the cargo-position boxes (hwmc, hwbh) and ajbh, the bay chosen in the
// list beside them (empty while none is chosen).
CheckList cargoPositionChecks();

}  // namespace survey
