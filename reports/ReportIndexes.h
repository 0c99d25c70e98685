#pragma once
// The indexes the summary tables read warehouses and tanks through: one per
// facility table, led by the enterprise code and holding every column a
// figure reads, so a table is computed from the index alone, in enterprise
// order, without touching the (much wider) rows.
#include <QStringList>

#include <functional>

namespace db {
class Connection;
}

namespace reports {

// The CREATE INDEX IF NOT EXISTS statements, derived from the catalogue.
// They belong to the schema of every new database; a database made before
// them gets them once, when it is first opened for reports.
QStringList reportIndexStatements();

// The names of those indexes, in the same order.
QStringList reportIndexNames();

// The statements of the indexes the database lacks (none on a database
// made from the blank database of this version).
QStringList missingReportIndexStatements(db::Connection& c);

// Creates the missing indexes, calling `progress(done, total)` as it goes
// (see db::runLongStatements). Throws db::Error.
void addReportIndexes(db::Connection& c, const std::function<void(int done, int total)>& progress);

// Creates the indexes when they are missing. The figures are right without
// them, only slower, so a database that cannot be written (locked, read
// only) is left as it is.
void ensureReportIndexes(db::Connection& c);

}  // namespace reports
