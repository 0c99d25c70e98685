#pragma once
// Deleting one storage area with its warehouses, bays, cargo positions and
// tanks, and refreshing the enterprise totals, as one change.
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace entry {

// Deletes the rows of the storage area `kdbm` of `qyzzjgdm` and everything
// below it and rolls the remaining storage areas up into the enterprise, all
// in one transaction; then removes the photo files of the deleted rows.
// Throws db::Error with nothing deleted (rows and files) when a statement
// fails. Returns the files that could not be removed.
QStringList deleteStorageArea(db::Connection& c, const QString& qyzzjgdm, const QString& kdbm,
                              const QString& programFolder);

}  // namespace entry
