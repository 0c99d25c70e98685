#pragma once
// Writing and deleting one warehouse with what hangs on it: a new warehouse
// gets its first bay and cargo position, every change refreshes the
// warehouse totals of its storage area and enterprise, and a delete takes
// the warehouse's bays and cargo positions with it. Each is one
// transaction, so a statement failing half-way leaves the database as it was.
#include <QString>

#include "survey/Record.h"

namespace db {
class Connection;
}

namespace entry {

// Inserts or updates the tz_cangfang row of `values` (stored columns,
// key included). `changedAt` goes into xgsj when the row exists. A new row
// also gets bay "001" and its cargo position "01", both named like the
// warehouse. Throws db::Error / survey::BadValue with nothing written.
survey::Written writeWarehouse(db::Connection& c, const survey::Values& values, const QString& changedAt);

// Deletes the warehouse, its bays and cargo positions and refreshes the
// totals; then removes its photo file. Throws db::Error with nothing deleted.
void deleteWarehouse(db::Connection& c, const QString& qyzzjgdm, const QString& kdbm, const QString& cfbm);

}  // namespace entry
