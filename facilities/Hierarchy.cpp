/*
 * Builds SQL from the survey table description and recomputes stored totals. keyCondition and
 * keyValues walk the same prefix of key columns, so with the same table and parts they give
 * placeholders and bound values in matching order. recomputeEnterprises prepares one UPDATE per
 * table with rolled-up columns and runs it once per code through runForEach.
 */
#include "facilities/Hierarchy.h"

#include "db/Connection.h"
#include "survey/Tables.h"

namespace facilities {

namespace {

// One SET clause per rolled-up column: the sum (or the largest value) over
// the owned rows that share the row's key. A sum over no rows is NULL.
QString rollUpSets(const survey::Table& table) {
    const QStringList keys = table.keyColumns();
    QStringList sets;
    // Each subquery matches source rows on every key column of this table by name: with keys (k1,
    // k2) the condition reads "r.k1 = T.k1 AND r.k2 = T.k2", T being this table.
    for (const survey::Column& col : table.rolledUpColumns()) {
        QStringList match;
        for (const QString& k : keys)
            match << QStringLiteral("r.%1 = %2.%1").arg(k, table.name);
        sets << QStringLiteral("%1 = (SELECT %2(r.%3) FROM %4 r WHERE %5)")
                    .arg(col.name, col.largest ? QStringLiteral("MAX") : QStringLiteral("SUM"), col.fromColumn,
                         col.fromTable, match.join(QStringLiteral(" AND ")));
    }
    return sets.join(QStringLiteral(", "));
}

}  // namespace

QString keyCondition(const survey::Table& table, int parts, const QString& alias) {
    const QStringList keys = table.keyColumns().mid(0, parts);
    QStringList out;
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    for (const QString& k : keys)
        out << prefix + k + QStringLiteral(" = ?");
    return out.join(QStringLiteral(" AND "));
}

QVariantList keyValues(const survey::Table& table, const survey::Values& key, int parts) {
    QVariantList out;
    for (const QString& k : table.keyColumns().mid(0, parts)) {
        if (!key.contains(k))
            throw survey::UnknownName(QStringLiteral("%1: key column %2 missing").arg(table.name, k));
        out << survey::trimmed(key, k);
    }
    return out;
}

void recomputeEnterprise(db::Connection& c, const QString& qyzzjgdm) { recomputeEnterprises(c, {qyzzjgdm}); }

void recomputeEnterprises(db::Connection& c, const QStringList& codes) {
    QList<const survey::Table*> deepestFirst;
    for (const survey::Table& t : survey::tables())
        if (!t.rolledUpColumns().isEmpty())
            deepestFirst.prepend(&t);
    for (const survey::Table* t : deepestFirst)
        runForEach(c, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(t->name, rollUpSets(*t), keyCondition(*t, 1)),
                   codes);
}

void runForEach(db::Connection& c, const QString& sql, const QStringList& codes) {
    // An empty list returns before anything is prepared; each code is trimmed before it is bound.
    if (codes.isEmpty())
        return;
    db::Statement statement = c.prepare(sql);
    for (const QString& code : codes) {
        statement.bind(1, code.trimmed());
        statement.run();
        statement.reset();
    }
}

}  // namespace facilities
