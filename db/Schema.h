#pragma once
// Names of tables and columns as the database has them. The survey tables
// themselves are described (and created) one layer up.
#include <QString>
#include <QStringList>

#include <functional>

namespace db {

class Connection;

// A name as a quoted SQL identifier, for the few places where a table or
// column name cannot be a bound parameter.
QString quoteIdentifier(const QString& name);

// The column names of `table`, in table order; empty for an unknown table.
QStringList columnNames(Connection& c, const QString& table);

// True when `column` is a column of `table` (without regard to case); used
// to accept only real column names wherever a name comes from a file.
bool hasColumn(Connection& c, const QString& table, const QString& column);

// True when the database has an index of that name.
bool hasIndex(Connection& c, const QString& name);

// Runs statements that may take long (indexes over a large database), one
// after the other. `progress(done)` is called before each statement and,
// with the same count, every few thousand engine steps while one runs, so
// a window can keep itself painted. Throws db::Error at the first failure.
void runLongStatements(Connection& c, const QStringList& statements, const std::function<void(int done)>& progress);

}  // namespace db
