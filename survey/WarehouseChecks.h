#pragma once
// The checks of the warehouse editor, in the order the user meets them.
#include <functional>

#include "survey/Checks.h"

namespace survey {

// `nameDiffers(values)` answers whether a warehouse with the code of
// `values` is stored under another name; the overwrite question comes last.
CheckList warehouseChecks(std::function<bool(const Values&)> nameDiffers);

// The caption beside a dimension box, unit included: "仓内长度(米)".
QString dimensionCaption(const QString& column);

}  // namespace survey
