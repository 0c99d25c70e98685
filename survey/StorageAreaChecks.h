#pragma once
// The checks of the storage-area editor, in the order the user meets them.
#include <functional>

#include "survey/Checks.h"

namespace survey {

// `storedAlready(values)` answers whether the storage area of `values` is
// already stored; the overwrite question comes after the checks of the form
// and before the completeness checks. The photo columns hold the texts of
// the photo boxes, "xzqhdm" the region code of the cascade.
CheckList storageAreaChecks(std::function<bool(const Values&)> storedAlready);

}  // namespace survey
