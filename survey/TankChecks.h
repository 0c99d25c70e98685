#pragma once
// The checks of the oil-tank editor, in the order the user meets them.
#include <functional>

#include "survey/Checks.h"

namespace survey {

// `ygzppath` in the values is the photo box's text (empty: no photo).
// `numberTakenByAnother(values)` answers whether the tank number is stored
// for a tank of another name in the same storage area; the overwrite
// question comes where the editor asks it.
CheckList tankChecks(std::function<bool(const Values&)> numberTakenByAnother);

}  // namespace survey
