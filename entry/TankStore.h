#pragma once
// Writing and deleting the oil tanks of one storage area. The row and the
// capacity totals of its storage area and enterprise change in one
// transaction, and photo files follow only once it has committed, so a
// failure half-way leaves rows, totals and photos as they were.
#include <QString>
#include <QStringList>

#include "entry/StorageAreaRef.h"
#include "survey/Record.h"

namespace db {
class Connection;
}
namespace fields {
class PhotoStaging;
}

namespace entry {

// Whether tank number `ygbm` of the storage area belongs to a stored tank
// whose name is not `ygmc` (both compared trimmed).
bool tankNumberTakenByAnother(db::Connection& c, const StorageAreaRef& area, const QString& ygbm,
                              const QString& ygmc);

// Inserts the tank of `write.values` (which hold its key) or updates the
// stored one, and rolls the tank capacities up into the storage area and the
// enterprise; then puts the photos staged in `photos` in place. Returns the
// photo files that could not be put in place (the rows are committed).
// Throws db::Error with nothing written and the staged photos thrown away.
QStringList saveTank(db::Connection& c, const StorageAreaRef& area, const survey::Write& write,
                     fields::PhotoStaging& photos);

// Deletes the rows of tank `ygbm` and rolls the capacities up; then removes
// the tank's photo files. Throws db::Error with nothing deleted.
void deleteTank(db::Connection& c, const StorageAreaRef& area, const QString& ygbm);

}  // namespace entry
