#pragma once
// Records of the survey tables as value maps (column -> value): editors copy
// their inputs into a map, checks run on it, and the facilities store writes
// it with the one INSERT/UPDATE per table below.
#include <QMap>
#include <QString>
#include <QVariant>

#include "db/Connection.h"
#include "survey/Tables.h"

namespace survey {

// Column -> value: texts as typed (editors) or values as stored (reads).
using Values = QMap<QString, QVariant>;

// A value that a column cannot store (text in a number column).
class BadValue : public db::Error {
  public:
    using db::Error::Error;
};

// Whether `value` holds a number (integer, real or boolean) rather than text.
bool isNumeric(const QVariant& value);

// The text of a value: "" for none, numbers in their shortest form.
QString text(const Values& values, const QString& column);
QString trimmed(const Values& values, const QString& column);

// What `column` stores for `value`: texts as given (no value stays NULL); numbers from the
// trimmed text, an empty one per the column's rule (NULL or 0); 有/无 as 1/0.
// `ok` is false (and the result NULL) for text that is no number.
QVariant storedValue(const Column& column, const QVariant& value, bool* ok = nullptr);

// The row of `table` whose key columns equal `key`; an empty map when there
// is none. Every column of the row, as stored.
Values readRecord(db::Connection& c, const Table& table, const Values& key);

struct Write {
    Values values;        // the columns this writer owns, key columns included
    Values onUpdateOnly;  // written only when the row exists (a change time)
};

enum class Written { Inserted, Updated };

// Inserts the row or updates the one with the same key, writing only the
// columns of `write`, inside the caller's transaction. Throws UnknownName for
// a column the table does not have, BadValue for a value it cannot hold,
// db::Error. The survey hierarchy is written through the facilities store,
// which keeps totals and photos in step; this is its row primitive.
Written writeRow(db::Connection& c, const Table& table, const Write& write);

}  // namespace survey
