/*
 * Turns editor values into what each column stores, and reads or writes one row of a survey table
 * by its key columns. keyValues converts the key columns in keyColumns() order, which is the same
 * order where() writes its placeholders, so readRecord and writeRow bind them by position.
 * writeRow looks the row up by key first, then issues one UPDATE of that rowid or one INSERT of
 * only the written columns.
 */
#include "survey/Record.h"

#include <QStringList>

namespace survey {

namespace {

QVariant number(const Column& column, const QString& typed, bool* ok) {
    bool parsed = false;
    QVariant out;
    if (column.type == SqlType::Integer) {
        const qlonglong n = typed.toLongLong(&parsed);
        out = n;
    } else {
        const double d = typed.toDouble(&parsed);
        out = d;
    }
    if (ok)
        *ok = parsed;
    return parsed ? out : QVariant();
}

// Reached only for number columns with blank text: Zero gives 0.0 for a real column and integer 0
// otherwise, and Null gives a null value.
QVariant emptyValue(const Column& column) {
    switch (column.empty) {
        case Empty::Zero:
            return column.type == SqlType::Real ? QVariant(0.0) : QVariant(qlonglong(0));
        case Empty::EmptyText:
            return QString();
        case Empty::Null:
            break;
    }
    return {};
}

// For keys qyzzjgdm and b, this gives "qyzzjgdm = ? AND b = ?".
QString where(const QStringList& keys) {
    QStringList parts;
    for (const QString& k : keys)
        parts << k + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

// Throws UnknownName when any key column is absent. The values come out in keyColumns() order to
// match where().
QVariantList keyValues(const Table& table, const Values& values) {
    QVariantList out;
    for (const QString& k : table.keyColumns()) {
        if (!values.contains(k))
            throw UnknownName(QStringLiteral("%1: key column %2 missing from the record").arg(table.name, k));
        out << storedValue(table.column(k), values.value(k));
    }
    return out;
}

}  // namespace

bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Bool:
            return true;
        default:
            return false;
    }
}

QString text(const Values& values, const QString& column) { return db::valueText(values.value(column)); }

QString trimmed(const Values& values, const QString& column) { return text(values, column).trimmed(); }

QVariant storedValue(const Column& column, const QVariant& value, bool* ok) {
    if (ok)
        *ok = true;
    // Nothing stays nothing; a text, empty or not, is stored as given.
    if (!column.isNumber())
        return value.isNull() ? QVariant() : QVariant(value.toString());
    // A value that is already numeric, a boolean included, is returned unchanged, with no
    // conversion to the column's integer or real type.
    if (isNumeric(value))
        return value;
    const QString typed = value.toString().trimmed();
    if (typed.isEmpty())
        return emptyValue(column);
    // 有 stores 1 and 无 stores 0, but only in HasOrNot columns; in other number columns they fail
    // as numbers.
    if (column.kind == Kind::HasOrNot && (typed == QStringLiteral("有") || typed == QStringLiteral("无")))
        return qlonglong(typed == QStringLiteral("有") ? 1 : 0);
    return number(column, typed, ok);
}

Values readRecord(db::Connection& c, const Table& table, const Values& key) {
    const QStringList keys = table.keyColumns();
    const QList<db::Row> rows = c.query(
        QStringLiteral("SELECT * FROM %1 WHERE %2 LIMIT 1").arg(table.name, where(keys)), keyValues(table, key));
    Values out;
    if (rows.isEmpty())
        return out;
    const db::Row& row = rows.first();
    for (int i = 0; i < row.size(); ++i)
        out.insert(row.columns().at(i), row.value(i));
    return out;
}

Written writeRow(db::Connection& c, const Table& table, const Write& write) {
    const QStringList keys = table.keyColumns();
    const QVariantList keyParams = keyValues(table, write.values);

    auto stored = [&table](const QString& name, const QVariant& value) {
        const Column& column = table.column(name);
        bool ok = true;
        const QVariant v = storedValue(column, value, &ok);
        if (!ok)
            throw BadValue(QStringLiteral("%1.%2: \"%3\" is not a number").arg(table.name, name, value.toString()));
        return v;
    };

    // The rowid decides between update and insert, and the update targets that rowid so the key
    // comparison runs only once.
    const QVariant rowid =
        c.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE %2 LIMIT 1").arg(table.name, where(keys)), keyParams);
    Values values = write.values;
    // Change-time values are added only for an existing row; a name present in both maps takes the
    // onUpdateOnly value.
    if (rowid.isValid())
        for (auto it = write.onUpdateOnly.begin(); it != write.onUpdateOnly.end(); ++it)
            values.insert(it.key(), it.value());

    QStringList columns;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns << table.column(it.key()).name;
        params << stored(it.key(), it.value());
    }
    if (rowid.isValid()) {
        params << rowid;
        // Joining with " = ?, " and appending " = ?" gives "a = ?, b = ?". The params hold the
        // values in column order, followed by the rowid.
        c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                   .arg(table.name, columns.join(QStringLiteral(" = ?, "))),
               params);
    } else {
        const QStringList marks(columns.size(), QStringLiteral("?"));
        c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table.name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               params);
    }
    return rowid.isValid() ? Written::Updated : Written::Inserted;
}

}  // namespace survey
