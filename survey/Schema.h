#pragma once
// The survey database's schema, in one place: the six survey tables with
// their columns and key indexes (made from the description), the code
// lists, regions, branches, summary levels and the login table, and the
// indexes that came later, which a database made before them gets as an
// upgrade step. No window creates an index; what a window or a report
// reads through an index is checked against this list by the tests.
#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Connection;
}

namespace survey {

// An index added after the first databases were made.
struct LaterIndex {
    QString name;
    QString table;
    QStringList columns;
    QString statement() const;  // CREATE INDEX IF NOT EXISTS ...
};

// The summary tables read warehouses and tanks through one index each, led
// by the enterprise code and holding every column a figure reads (so a
// table is computed from the index alone), and the enterprises of a region
// through one on the county code; the enterprise list reads through one
// holding its columns in its order; the audit of one enterprise finds the
// others of its name and address through one on those two, trimmed.
const QList<LaterIndex>& laterIndexes();
// By name; null when there is none.
const LaterIndex* laterIndex(const QString& name);

// Creates every table and index; all or nothing.
void createSchema(db::Connection& c);

// The statements of the later indexes `c` lacks (none on a database made
// from this version's blank database).
QStringList missingUpgradeStatements(db::Connection& c);

// Runs the missing upgrade steps, calling `progress(done, total)` as it goes
// (see db::runLongStatements): over a national database they take a while.
// Throws db::Error.
void upgradeSchema(db::Connection& c, const std::function<void(int done, int total)>& progress);

// The same without progress, where it is quick or can wait; a database that
// cannot be written (read only, busy) is left as it is: every figure and
// list is right without the indexes, only slower.
void upgradeSchemaIfWritable(db::Connection& c);

}  // namespace survey
