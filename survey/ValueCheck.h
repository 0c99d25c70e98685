#pragma once
// One stored value against what its column may hold, as the table
// description says: numbers finite and of the column's kind, texts within the
// column's limit (characters or GBK bytes), codes and key parts of the
// column's form. The editors cannot produce anything else; imports and the
// data audit run this on what arrives from outside, so a value that no
// editor would accept never reaches an output that then fails on it.
// Whether a value is required is not judged here.
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

#include "survey/Record.h"

namespace survey {

// What is wrong with `value` for `column`, in Chinese ("不是有限的数"),
// empty when it is fine. Null and empty values are fine.
QString valueProblem(const Column& column, const QVariant& value);

// A value as the database hands it over, before any conversion: its
// storage class and its number or its bytes (text as UTF-8). Reading a
// million rows, most values can be judged from this without building a
// QVariant and a QString for each.
struct StoredValue {
    enum Class { Null, Integer, Real, Text, Blob };
    Class storage = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView bytes;  // Text and Blob

    // The value as valueProblem() takes it.
    QVariant toVariant() const;
};

// True when valueProblem() surely finds nothing in `value`; false when only
// valueProblem() can tell (a text in a number column, a text near its
// limit, an odd code, anything unusual). A quick test for bulk reads.
bool surelyFine(const Column& column, const StoredValue& value);

struct ValueProblem {
    QString column;   // the column's name
    QString caption;  // the column's caption
    QString problem;  // valueProblem()
};

// Every problem of the columns of `row` that `table` describes; columns it
// does not describe are passed over.
QList<ValueProblem> rowProblems(const Table& table, const Values& row);

}  // namespace survey
