#pragma once
// Before survey data leaves as a workbook, every required photo must be
// there or its absence explained in the row's remark: storage areas need a
// layout plan and a main-entrance photo, warehouses (other than type "03")
// and tanks a photo each.
#include <QString>

namespace db {
class Connection;
}

namespace exchange {

// The message for the first required photo that is missing without a
// remark, in the order storage-area plans, storage-area entrances,
// warehouses, tanks; empty when nothing is missing.
QString missingPhotoMessage(db::Connection& c);

}  // namespace exchange
