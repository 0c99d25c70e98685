#pragma once
// The tables of the survey database and the column lists that travel in a
// report package.
#include <QString>
#include <QStringList>

namespace db {

class Connection;

// Creates every table and index of an empty survey database.
void createSchema(Connection& c);

// The six survey tables, in the order a cascade delete walks them.
const QStringList& surveyTables();

// The columns of a survey table that travel in a report package, in the
// order of the import statement (no ID, no sbbs). Empty for other names.
QStringList packageColumns(const QString& table);

// A name as a quoted SQL identifier, for the few places where a table or
// column name cannot be a bound parameter.
QString quoteIdentifier(const QString& name);

// The column names of `table`, in table order; empty for an unknown table.
QStringList columnNames(Connection& c, const QString& table);

// True when `column` is a column of `table` (without regard to case); used
// to accept only real column names wherever a name comes from a file.
bool hasColumn(Connection& c, const QString& table, const QString& column);

}  // namespace db
