// R04, R05 and R15: how rows hang together. The totals an enterprise and a
// storage area keep, the owner every row needs, and capacities without the
// facilities that make them.
#include <QHash>
#include <QVector>

#include <cmath>

#include "audit/AuditRun.h"
#include "audit/RuleSql.h"
#include "audit/Rules.h"
#include "db/Connection.h"
#include "survey/Tables.h"

namespace audit {

namespace {

const QChar kKeySeparator = QChar(0x1f);

QString joinedKey(const db::Statement& s, int count) {
    QString key;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            key += kKeySeparator;
        key += s.text(i);
    }
    return key;
}

bool differs(const QVariant& stored, const QVariant& computed) {
    const double a = stored.isNull() ? 0 : stored.toDouble();
    const double b = computed.isNull() ? 0 : computed.toDouble();
    return std::fabs(a - b) > 1e-6 * std::max(1.0, std::fabs(b));
}

// The totals of `parent` taken from `child`, compared with the stored ones
// the way the store computes them (SUM, or MAX for an age, over the rows
// with the same key).
void compareTotals(AuditRun& run, const survey::Table& parent, const QString& child,
                   const QList<survey::Column>& totals) {
    const int n = keyCount(parent);
    const QString keys = keySelect(parent);
    QStringList aggregates, stored;
    for (const survey::Column& c : totals) {
        aggregates << QStringLiteral("%1(%2)").arg(c.largest ? QStringLiteral("MAX") : QStringLiteral("SUM"),
                                                   c.fromColumn);
        stored << c.name;
    }
    QHash<QString, QVector<QVariant>> computed;
    db::Statement sums = run.db().prepare(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 GROUP BY %1")
            .arg(keys, aggregates.join(QStringLiteral(", ")), child, run.inScope(QStringLiteral("qyzzjgdm"))));
    while (sums.next()) {
        QVector<QVariant> values(totals.size());
        for (int i = 0; i < totals.size(); ++i)
            values[i] = sums.value(n + i);
        computed.insert(joinedKey(sums, n), values);
    }
    const QString childCaption = survey::table(child).caption;
    db::Statement rows = run.db().prepare(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
            .arg(keys, stored.join(QStringLiteral(", ")), parent.name, run.inScope(QStringLiteral("qyzzjgdm"))));
    while (rows.next()) {
        if (!run.covers(rows.text(0)))
            continue;
        const QVector<QVariant> owned = computed.value(joinedKey(rows, n), QVector<QVariant>(totals.size()));
        for (int i = 0; i < totals.size(); ++i) {
            const QVariant value = rows.value(n + i);
            if (!differs(value, owned[i]))
                continue;
            const survey::Column& c = totals[i];
            run.add(rows.text(0), parent.name, keyTail(rows, 0, n), c.name,
                    QStringLiteral("%1为 %2，下属%3%4为 %5")
                        .arg(c.standaloneCaption(),
                             db::valueText(value).isEmpty() ? QStringLiteral("空") : db::valueText(value), childCaption,
                             c.largest ? QStringLiteral("的最大值") : QStringLiteral("之和"),
                             db::valueText(owned[i]).isEmpty() ? QStringLiteral("0") : db::valueText(owned[i])));
        }
    }
}

}  // namespace

void findStaleTotals(AuditRun& run) {
    for (const survey::Table& t : survey::tables()) {
        QHash<QString, QList<survey::Column>> byChild;
        QStringList order;
        for (const survey::Column& c : t.rolledUpColumns()) {
            if (!byChild.contains(c.fromTable))
                order << c.fromTable;
            byChild[c.fromTable] << c;
        }
        for (const QString& child : order)
            compareTotals(run, t, child, byChild.value(child));
    }
}

void findOrphans(AuditRun& run) {
    for (const survey::Table& t : survey::tables()) {
        if (t.parent.isEmpty())
            continue;
        const survey::Table& owner = survey::table(t.parent);
        QStringList match;
        for (const QString& k : owner.keyColumns())
            match << QStringLiteral("p.%1 = c.%1").arg(k);
        const int n = keyCount(t);
        const int ownerKeys = keyCount(owner);
        db::Statement s =
            run.db().prepare(QStringLiteral("SELECT %1 FROM %2 c WHERE NOT EXISTS "
                                            "(SELECT 1 FROM %3 p WHERE %4) AND %5")
                                 .arg(keySelect(t, QStringLiteral("c")), t.name, owner.name,
                                      match.join(QStringLiteral(" AND ")), run.inScope(QStringLiteral("c.qyzzjgdm"))));
        while (s.next()) {
            const QStringList key = keyTail(s, 0, n);
            const QString ownerText = ownerKeys > 1 ? recordText(owner.name, key.mid(0, ownerKeys - 1))
                                                    : owner.caption + QLatin1Char(' ') + s.text(0);
            run.add(s.text(0), t.name, key, QString(), QStringLiteral("所属%1不存在").arg(ownerText));
        }
    }
}

void findEmptyCapacities(AuditRun& run) {
    for (const char* name : {"tz_qiye", "tz_kudian"}) {
        const survey::Table& t = survey::table(QString::fromLatin1(name));
        const int n = keyCount(t);
        QStringList match;
        for (const QString& k : t.keyColumns())
            match << QStringLiteral("f.%1 = o.%1").arg(k);
        const QString owned = match.join(QStringLiteral(" AND "));
        db::Statement s = run.db().prepare(
            QStringLiteral("SELECT %1, ifnull(o.cfzcr, 0), ifnull(o.ygzcr, 0) FROM %2 o "
                           "WHERE (ifnull(o.cfzcr, 0) > 0 OR ifnull(o.ygzcr, 0) > 0) "
                           "AND NOT EXISTS (SELECT 1 FROM tz_cangfang f WHERE %3) "
                           "AND NOT EXISTS (SELECT 1 FROM tz_youguan f WHERE %3) AND %4")
                .arg(keySelect(t, QStringLiteral("o")), t.name, owned, run.inScope(QStringLiteral("o.qyzzjgdm"))));
        while (s.next()) {
            const bool warehouses = s.real(n) > 0;
            run.add(s.text(0), t.name, keyTail(s, 0, n), warehouses ? QStringLiteral("cfzcr") : QStringLiteral("ygzcr"),
                    QStringLiteral("%1为 %2 吨，却没有仓房和油罐")
                        .arg(warehouses ? QStringLiteral("仓房总仓容") : QStringLiteral("油罐总罐容"),
                             s.text(warehouses ? n : n + 1)));
        }
    }
}

}  // namespace audit
