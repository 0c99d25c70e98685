#include "exchange/PackageDatabaseChecks.h"

#include <QSet>

#include <algorithm>

#include "db/Schema.h"
#include "exchange/ExchangeColumns.h"
#include "exchange/ExchangeError.h"
#include "exchange/PackageValues.h"
#include "survey/Tables.h"

namespace exchange {

namespace {

bool isRowIdName(const QString& name) {
    for (const char* alias : {"rowid", "oid", "_rowid_"})
        if (name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Each survey table must be an ordinary table: a virtual one (an rtree, a
// full-text index) would hand a sender's bytes to the engine's extension
// code as soon as it is read. Read from the schema text alone, before
// anything touches the tables.
void requireOrdinaryTables(db::Connection& c, const QString& schema) {
    for (const survey::Table& t : survey::tables()) {
        const QList<db::Row> rows =
            c.query(QStringLiteral("SELECT type, sql FROM %1.sqlite_master WHERE name = ? COLLATE NOCASE").arg(schema),
                    {t.name});
        if (rows.isEmpty() || rows.first().text(0) != QLatin1String("table"))
            throw Error(QStringLiteral("数据库中没有表 %1").arg(t.name));
        if (rows.first().text(1).simplified().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
            throw Error(QStringLiteral("数据库中的 %1 不是普通数据表").arg(t.name));
    }
}

}  // namespace

void checkPackageDatabase(db::Connection& c, const QString& schema) {
    requireOrdinaryTables(c, schema);
    QString verdict;
    try {
        verdict = c.scalar(QStringLiteral("PRAGMA %1.integrity_check").arg(schema)).toString();
    } catch (const db::Error& e) {
        throw Error(QStringLiteral("数据库已损坏：%1").arg(e.message()));
    }
    if (verdict != QLatin1String("ok"))
        throw Error(QStringLiteral("数据库已损坏：%1").arg(verdict));
    // requireOrdinaryTables has found each survey table an ordinary one.
    for (const survey::Table& t : survey::tables()) {
        QSet<QString> present;
        for (const db::Row& r :
             c.query(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, db::quoteIdentifier(t.name)))) {
            const QString name = r.text(QStringLiteral("name"));
            // A column named like the engine's row number would stand in
            // for it in every statement that names it.
            if (isRowIdName(name))
                throw Error(QStringLiteral("数据库的表 %1 中有名为 %2 的列，不是本系统的数据").arg(t.name, name));
            if (!t.has(name))
                throw Error(QStringLiteral("数据库的表 %1 中有本系统没有的列 %2").arg(t.name, name.left(60)));
            present.insert(name.toLower());
        }
        for (const QString& column : t.packageColumns())
            if (!present.contains(column.toLower()))
                throw Error(QStringLiteral("数据库的表 %1 中没有列 %2").arg(t.name, column));
    }
    // A row without its whole key belongs to no enterprise the package
    // names, and would come in again as a new copy with every re-import.
    if (const QString row = firstRowWithoutKey(c, schema); !row.isEmpty())
        throw Error(row);
}

// A value no editor would accept (an infinite capacity, a name of a million
// characters) would later stop every workbook and report that meets it.
// Rows of enterprises the package does not carry stay out anyway.
void checkPackageValues(db::Connection& c, const QString& schema) {
    const QList<RefusedValue> refused = refusedValues(c, schema, 1);
    if (!refused.isEmpty())
        throw Error(refused.first().text());
}

QList<EnterpriseCopy> packageCopies(db::Connection& c, const QString& schema) {
    // The first row of a code is the first a plain read of the table meets:
    // the same row the merge copies (see the store), found without the
    // package's row numbers, which a crafted file may have remade.
    QList<EnterpriseCopy> copies;
    QSet<QString> seen;
    for (const db::Row& r : c.query(QStringLiteral("SELECT qyzzjgdm, qymc, xgsj, tbsj FROM %1.tz_qiye").arg(schema))) {
        const QString code = r.text(0);
        if (seen.contains(code.toUpper()))
            continue;
        seen.insert(code.toUpper());
        copies.append({code, r.text(1), changeTime(r.text(2), r.text(3))});
    }
    std::sort(copies.begin(), copies.end(),
              [](const EnterpriseCopy& a, const EnterpriseCopy& b) { return a.code < b.code; });
    QHash<QString, TableRowCounts> rows;
    for (const QString& table : exchangeTables())
        for (const db::Row& r : c.query(QStringLiteral("SELECT UPPER(TRIM(qyzzjgdm)), COUNT(*) FROM %1.%2 GROUP BY 1")
                                            .arg(schema, db::quoteIdentifier(table))))
            rows[r.text(0)].append({table, int(r.value(1).toLongLong())});
    for (EnterpriseCopy& e : copies)
        e.rows = rows.value(e.code.trimmed().toUpper());
    return copies;
}

QStringList duplicateCodes(db::Connection& c, const QString& schema) {
    QStringList codes;
    for (const db::Row& r :
         c.query(QStringLiteral("SELECT MIN(qyzzjgdm) FROM %1.tz_qiye GROUP BY qyzzjgdm COLLATE NOCASE "
                                "HAVING COUNT(*) > 1 ORDER BY 1")
                     .arg(schema)))
        codes << r.text(0);
    return codes;
}

}  // namespace exchange
