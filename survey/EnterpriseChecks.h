#pragma once
// The checks of the enterprise editor, in the order the user meets them.
#include <functional>

#include "survey/Checks.h"

namespace survey {

// `storedAlready(values)` answers whether the enterprise of `values` is
// already stored; the overwrite question comes where the editor asks it.
CheckList enterpriseChecks(std::function<bool(const Values&)> storedAlready);

}  // namespace survey
