#pragma once
// The delete of the query windows: the row with everything it owns goes
// through the store in one transaction, and the clerk is told how it went.
#include <QString>

#include "survey/Record.h"

class QWidget;

namespace db {
class Connection;
}

namespace entry {

// Deletes the row of `table` with `key` (and what it owns). A failure is
// shown and nothing is deleted; photo files that could not be removed after
// the delete are named beside it. True when the row is gone.
bool deleteFacility(QWidget* parent, db::Connection& c, const QString& table, const survey::Values& key);

}  // namespace entry
