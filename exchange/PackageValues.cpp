/*
 * Looks for rows of a schema's survey tables that an import would refuse. firstRowWithoutKey stops
 * at the first row missing any key part. refusedValues runs survey::valueProblem over every
 * package column of the rows of the enterprises the schema's tz_qiye holds. refusedValuesText
 * turns those findings into the clerk's message. The SQL is built from the table and column names
 * that survey::tables() supplies, quoted as identifiers, while the schema name is inserted as
 * given.
 */
#include "exchange/PackageValues.h"

#include "db/Connection.h"
#include "db/Schema.h"
#include "survey/Tables.h"
#include "survey/ValueCheck.h"

namespace exchange {

namespace {

QString tableText(const survey::Table& t) { return QStringLiteral("%1表（%2）").arg(t.caption, t.name); }

// Blanks of either width count as nothing in a key.
QString missing(const QString& column) {
    // CAST makes a numeric key compare as text, so a key of 0 is not missing; only NULL or text
    // that is blank after trimming counts.
    return QStringLiteral("(%1 IS NULL OR trim(CAST(%1 AS TEXT), char(32, 9, 10, 13, 12288)) = '')")
        .arg(db::quoteIdentifier(column));
}

QString keyText(const survey::Table& t, const QStringList& values) {
    QStringList parts;
    const QStringList keys = t.keyColumns();
    for (int i = 0; i < keys.size(); ++i) {
        // Each key value is cut to 40 characters, and a blank one is shown with the empty marker;
        // if fewer values than key columns are given, value(i) supplies empty ones.
        const QString value = values.value(i).trimmed();
        parts << QStringLiteral("%1 %2").arg(t.column(keys[i]).standaloneCaption(),
                                             value.isEmpty() ? QStringLiteral("（空）") : value.left(40));
    }
    return parts.join(QStringLiteral("，"));
}

}  // namespace

QString RefusedValue::text() const {
    return QStringLiteral("%1中 %2 的“%3”（%4）%5").arg(table, record, caption, column, problem);
}

QString firstRowWithoutKey(db::Connection& c, const QString& schema) {
    for (const survey::Table& t : survey::tables()) {
        const QStringList keys = t.keyColumns();
        QStringList quoted, conditions;
        for (const QString& k : keys) {
            quoted << db::quoteIdentifier(k);
            conditions << missing(k);
        }
        // The OR matches a row missing any key part, so one query per table is enough; tables are
        // tried in survey::tables() order, and the first hit ends the search.
        const QList<db::Row> rows = c.query(QStringLiteral("SELECT %1 FROM %2.%3 WHERE %4 LIMIT 1")
                                                .arg(quoted.join(u','), schema, db::quoteIdentifier(t.name),
                                                     conditions.join(QStringLiteral(" OR "))));
        if (rows.isEmpty())
            continue;
        QStringList values;
        QString gap;
        for (int i = 0; i < keys.size(); ++i) {
            values << rows.first().text(i);
            // gap is the first key part that reads blank, and it is the column the message names.
            if (gap.isEmpty() && values.last().trimmed().isEmpty())
                gap = keys[i];
        }
        return QStringLiteral("%1中的一行（%2）缺少%3（%4）")
            .arg(tableText(t), keyText(t, values), t.column(gap).standaloneCaption(), gap);
    }
    return {};
}

QList<RefusedValue> refusedValues(db::Connection& c, const QString& schema, int listed, int* total) {
    QList<RefusedValue> found;
    int count = 0;
    for (const survey::Table& t : survey::tables()) {
        const QStringList columns = t.packageColumns();
        const QStringList keys = t.keyColumns();
        QStringList quoted;
        for (const QString& k : keys)
            quoted << db::quoteIdentifier(k);
        for (const QString& column : columns)
            quoted << db::quoteIdentifier(column);
        // Rows of enterprises the package does not carry stay out of an
        // import anyway.
        db::Statement rows = c.prepare(QStringLiteral("SELECT %1 FROM %2.%3 WHERE qyzzjgdm COLLATE NOCASE IN "
                                                      "(SELECT qyzzjgdm FROM %2.tz_qiye)")
                                           .arg(quoted.join(u','), schema, db::quoteIdentifier(t.name)));
        QList<const survey::Column*> described;
        for (const QString& column : columns)
            described << &t.column(column);
        // Key columns come first in the select list, so the value of described[i] sits at result
        // position first + i.
        const int first = int(keys.size());
        while (rows.next()) {
            for (int i = 0; i < described.size(); ++i) {
                const QString problem = survey::valueProblem(*described[i], rows.value(first + i));
                if (problem.isEmpty())
                    continue;
                // Every problem counts toward the total, but only the first `listed` of them are
                // described.
                ++count;
                if (found.size() >= listed)
                    continue;
                QStringList key;
                for (int k = 0; k < first; ++k)
                    key << rows.text(k);
                found.append({tableText(t), keyText(t, key), described[i]->standaloneCaption(), described[i]->name,
                              problem});
            }
            // Without `total`, the scan stops after the row that fills the list; with it, every
            // row is read. For example, listed 20 with 35 problems gives 20 entries and *total 35.
            if (found.size() >= listed && !total)
                return found;
        }
    }
    if (total)
        *total = count;
    return found;
}

QString refusedValuesText(const QList<RefusedValue>& values, int total) {
    QStringList lines;
    lines << QStringLiteral("以下 %1 处数据导入时会被拒绝，请修改后再制作上报文件：").arg(total);
    for (const RefusedValue& v : values)
        lines << v.text();
    // `total` is used as given, so passing values.size() leaves out the ellipsis line.
    if (total > values.size())
        lines << QStringLiteral("……");
    return lines.join(u'\n');
}

}  // namespace exchange
