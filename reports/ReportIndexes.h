#pragma once
// The indexes the summary tables read warehouses and tanks through: one per
// facility table, led by the enterprise code and holding every column a
// figure reads, so a table is computed from the index alone, in enterprise
// order, without touching the (much wider) rows.
#include <QStringList>

namespace db {
class Connection;
}

namespace reports {

// The CREATE INDEX IF NOT EXISTS statements, derived from the catalogue.
QStringList reportIndexStatements();

// Creates the indexes when they are missing. The figures are right without
// them, only slower, so a database that cannot be written (locked, read
// only) is left as it is.
void ensureReportIndexes(db::Connection& c);

}  // namespace reports
