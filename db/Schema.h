#pragma once
// Names of tables and columns as the database has them. The survey tables
// themselves are described (and created) one layer up.
#include <QString>
#include <QStringList>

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

}  // namespace db
