#pragma once
// The date-time texts of tbsj and xgsj live with the field services, where
// the spreadsheet exchange reads them too; the editors keep their names.
#include "fields/DateText.h"

namespace entry {

using fields::dateTimeText;
using fields::readDateTimeText;

}  // namespace entry
