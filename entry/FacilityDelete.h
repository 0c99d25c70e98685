#pragma once
// Deleting an enterprise or one storage area with everything under it. The
// rows of all tables go in one transaction, so a failure half-way leaves no
// orphans; the photo files named in the deleted rows are removed afterwards.
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace entry {

// Stored photo paths (relative to the program folder, "upload\images\...")
// of the storage areas, warehouses and tanks of the enterprise, or of one
// storage area when `kdbm` is given; empty paths left out.
QStringList photoPaths(db::Connection& c, const QString& qyzzjgdm, const QString& kdbm = {});

// Deletes the enterprise row and the rows of its storage areas, warehouses,
// bays, cargo positions and tanks; with `kdbm`, only that storage area and
// what lies under it (the enterprise row stays). Then removes their photo
// files; a file that is missing or cannot be removed is passed over.
// Throws db::Error with nothing deleted when a statement fails.
void deleteFacilities(db::Connection& c, const QString& qyzzjgdm, const QString& kdbm = {});

}  // namespace entry
