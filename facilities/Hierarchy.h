#pragma once
// SQL pieces read from the table description: a row's key as a condition,
// the rows a row owns, the totals a table keeps. Column and table names come
// from the description only; values are always bound.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "survey/Record.h"

namespace db {
class Connection;
}

namespace facilities {

// "k1 = ? AND k2 = ?" over the first `parts` key columns of `table`.
QString keyCondition(const survey::Table& table, int parts, const QString& alias = {});
// The values of the first `parts` key columns of `key`, trimmed as stored keys are compared.
QVariantList keyValues(const survey::Table& table, const survey::Values& key, int parts);

// After a row of `table` with `key` changed: the totals of its whole
// enterprise, deepest first. The whole enterprise rather than the one branch
// above the row: a storage area whose totals went stale some other way would
// otherwise carry its error into the enterprise's sums.
void recomputeEnterprise(db::Connection& c, const QString& qyzzjgdm);
// The same for many enterprises (an import of a county's or a province's
// package), each statement prepared once.
void recomputeEnterprises(db::Connection& c, const QStringList& codes);

// Runs `sql` (one `?`) once for each code with one prepared statement.
void runForEach(db::Connection& c, const QString& sql, const QStringList& codes);

}  // namespace facilities
