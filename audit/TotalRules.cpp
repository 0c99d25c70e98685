// R04, R05 and R15: how rows hang together. The totals an enterprise and a
// storage area keep, the owner every row needs, and capacities without the
// facilities that make them. All three are worked out from the shared read
// of the tables (what they gather is in RowLinks); where a key or a value is
// not plain enough to be sure how the database would compare or add it,
// the rule asks the database as it did when it read on its own.
//
// Why each rule is written twice, once in memory and once as SQL: what the
// rules share is the table description (which columns roll up into which,
// SUM or MAX, the key of every table), and both ways read it from there;
// what differs is how values compare and add. The database compares keys
// with its own collation and type affinity and adds REAL values in its own
// order; the in-memory way repeats that exactly only for plain values (text
// keys of ASCII letters and digits, whole numbers). For anything else the
// finding must be the database's own, or the audit would disagree with the
// store that wrote the totals. Describing a rule once as SQL and running it
// alone made the national audit more than twice as slow (19.9 plain table
// scans against 8.8); describing it once in memory would have to redo the
// engine's comparison of every storage class. The SQL side is the
// reference: the audit benchmark's --dump compares both finding by finding.
#include <QHash>
#include <QVector>

#include <algorithm>
#include <cmath>

#include "audit/AuditRun.h"
#include "audit/RowLinks.h"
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

// R05 as the database says it: the rows whose owner row no key matches.
void findOrphansBySql(AuditRun& run) {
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

// R15 as the database says it.
void findEmptyCapacitiesBySql(AuditRun& run) {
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

// The rolled-up columns of `owner`, by the table they total, in the order
// they first appear.
struct OwnedTotals {
    QString owned;
    QList<survey::Column> totals;
};

QList<OwnedTotals> totalsByOwned(const survey::Table& owner) {
    QList<OwnedTotals> out;
    for (const survey::Column& c : owner.rolledUpColumns()) {
        auto it = std::find_if(out.begin(), out.end(), [&](const OwnedTotals& o) { return o.owned == c.fromTable; });
        if (it == out.end())
            it = out.insert(out.end(), OwnedTotals{c.fromTable, {}});
        it->totals << c;
    }
    return out;
}

QString groupName(const QString& owner, const QString& owned) { return owner + QLatin1Char('/') + owned; }

// How a table's rows hang together, worked out once from the description
// rather than for each of millions of rows.
struct Layout {
    const survey::Table* owner = nullptr;  // the table whose rows own this one's
    int ownerKeys = 0;
    bool ownsRows = false;
    QList<survey::Column> totals;  // this table's rolled-up columns
    OwnedTotals totalled;          // the owner's totals of this table's rows (none: empty)
    QString group;                 // groupName(owner, this table)
};

// By position in survey::tables(); asked for every row the pass reads, so
// a table is found by its address before its name is hashed.
const Layout& layoutOf(const survey::Table& t) {
    static const QList<Layout> layouts = [] {
        QList<Layout> out;
        for (const survey::Table& x : survey::tables()) {
            Layout l;
            l.totals = x.rolledUpColumns();
            for (const survey::Table& y : survey::tables())
                l.ownsRows = l.ownsRows || y.parent == x.name;
            if (!x.parent.isEmpty()) {
                l.owner = &survey::table(x.parent);
                l.ownerKeys = keyCount(*l.owner);
                l.group = groupName(x.parent, x.name);
                for (const OwnedTotals& o : totalsByOwned(*l.owner))
                    if (o.owned == x.name)
                        l.totalled = o;
            }
            out << l;
        }
        return out;
    }();
    const QList<survey::Table>& all = survey::tables();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (&all[i] == &t)
            return layouts[i];
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].name == t.name)
            return layouts[i];
    static const Layout none;
    return none;
}

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// A copy of a part of RowKey's buffer, to keep after the row.
QByteArray kept(const QByteArray& view) { return QByteArray(view.constData(), view.size()); }

// ---- R04 -------------------------------------------------------------------

void addTo(RunningTotal& t, const survey::StoredValue& v) {
    switch (v.storage) {
        case survey::StoredValue::Null:
            return;
        case survey::StoredValue::Integer:
            if (__builtin_add_overflow(t.whole, v.integer, &t.whole))
                t.plain = false;
            if (!t.any || double(v.integer) > t.largest) {
                t.largest = double(v.integer);
                t.largestWhole = true;
            }
            t.sum += double(v.integer);
            break;
        case survey::StoredValue::Real:
            t.real = true;
            if (!t.any || v.real > t.largest) {
                t.largest = v.real;
                t.largestWhole = false;
            }
            t.sum += v.real;
            break;
        default:  // the database adds a text by its leading number and ranks it above every number
            t.plain = false;
            break;
    }
    t.any = true;
}

// The database's total when the running total can tell it exactly (whole
// numbers), else nothing.
std::optional<QVariant> exactTotal(const RunningTotal& t, bool largest) {
    if (!t.plain)
        return std::nullopt;
    if (!t.any)
        return QVariant();
    if (largest)
        return t.largestWhole ? std::optional<QVariant>(QVariant(qint64(t.largest))) : std::nullopt;
    return t.real ? std::nullopt : std::optional<QVariant>(QVariant(t.whole));
}

// Whether `stored` surely differs (true), surely not (false), or lies too
// near the tolerance for a sum of reals added in another order (nothing).
std::optional<bool> judged(const QVariant& stored, const RunningTotal& t, bool largest) {
    if (const std::optional<QVariant> exact = exactTotal(t, largest))
        return differs(stored, *exact);
    if (!t.plain)
        return std::nullopt;
    const double computed = largest ? t.largest : t.sum;
    const double a = stored.isNull() ? 0 : stored.toDouble();
    const double gap = std::fabs(a - computed), tolerance = 1e-6 * std::max(1.0, std::fabs(computed));
    if (gap < tolerance / 2)
        return false;
    if (gap > tolerance * 2 && largest)
        return true;
    return std::nullopt;  // a sum of reals that differs: its exact figure comes from the database
}

// The totals of one owner row as the database computes them.
QVector<QVariant> totalsBySql(AuditRun& run, const survey::Table& owner, const OwnedTotals& o,
                              const RowLinks::Owner& row) {
    QStringList aggregates, match;
    for (const survey::Column& c : o.totals)
        aggregates << QStringLiteral("%1(%2)").arg(c.largest ? QStringLiteral("MAX") : QStringLiteral("SUM"),
                                                   c.fromColumn);
    const QStringList keys = owner.keyColumns();
    QVariantList params{row.code};
    for (const QString& k : keys)
        match << k + QStringLiteral(" = ?");
    for (const QString& part : row.key)
        params << part;
    db::Statement s =
        run.db().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                             .arg(aggregates.join(QStringLiteral(", ")), o.owned, match.join(QStringLiteral(" AND "))));
    s.bindAll(params);
    QVector<QVariant> out(o.totals.size());
    if (s.next())
        for (int i = 0; i < o.totals.size(); ++i)
            out[i] = s.value(i);
    return out;
}

void reportStaleTotal(AuditRun& run, const survey::Table& owner, const RowLinks::Owner& row, const survey::Column& c,
                      const QVariant& value, const QVariant& owned) {
    run.add(
        row.code, owner.name, row.key, c.name,
        QStringLiteral("%1为 %2，下属%3%4为 %5")
            .arg(c.standaloneCaption(), db::valueText(value).isEmpty() ? QStringLiteral("空") : db::valueText(value),
                 survey::table(c.fromTable).caption, c.largest ? QStringLiteral("的最大值") : QStringLiteral("之和"),
                 db::valueText(owned).isEmpty() ? QStringLiteral("0") : db::valueText(owned)));
}

// One owner row against the running totals of what it owns; the database
// is asked only where they cannot tell.
void compareOwner(AuditRun& run, const survey::Table& owner, const OwnedTotals& o, const RowLinks::Owner& row,
                  const QVariant* stored, const RunningTotal* totals, const QList<int>& storedAt) {
    std::optional<QVector<QVariant>> bySql;
    for (int i = 0; i < o.totals.size(); ++i) {
        const survey::Column& c = o.totals[i];
        const QVariant& value = stored[storedAt[i]];
        const RunningTotal none;
        const RunningTotal& t = totals ? totals[i] : none;
        const std::optional<bool> verdict = judged(value, t, c.largest);
        if (verdict == false)
            continue;
        std::optional<QVariant> owned = exactTotal(t, c.largest);
        if (!verdict || !owned) {
            if (!bySql)
                bySql = totalsBySql(run, owner, o, row);
            owned = bySql->at(i);
            if (!differs(value, *owned))
                continue;
        }
        reportStaleTotal(run, owner, row, c, value, *owned);
    }
}

}  // namespace

// Columns: the table's rolled-up totals (as an owner), then for each table
// that totals this one, the columns it totals (as owned rows).
QStringList totalsColumns(const QString& table) {
    const survey::Table& t = survey::table(table);
    QStringList columns;
    for (const survey::Column& c : t.rolledUpColumns())
        columns << c.name;
    if (!t.parent.isEmpty())
        for (const OwnedTotals& o : totalsByOwned(survey::table(t.parent)))
            if (o.owned == t.name)
                for (const survey::Column& c : o.totals)
                    columns << c.fromColumn;
    return columns;
}

// Columns: see totalsColumns. An owner row in scope keeps its stored totals;
// an owned row adds to its owner's running totals.
void noteTotals(AuditRun& run, const TableRow& row) {
    RowLinks& links = run.links();
    const Layout& layout = layoutOf(row.table());
    const int own = int(layout.totals.size());
    const RowKey& key = row.rowKey();
    if (own > 0 && run.covers(row.code())) {
        RowLinks::Owner owner{row.code(),
                              row.key(),
                              kept(key.foldedPrefix(key.parts)),
                              kept(key.exactPrefix(key.parts)),
                              key.plain && !key.hasNull(key.parts),
                              0};
        QVector<QVariant>& stored = links.storedTotals[row.table().name];
        owner.stored = stored.size();
        for (int i = 0; i < own; ++i)
            stored << row.value(i);
        links.owners[row.table().name] << owner;
    }
    const QList<survey::Column>& totalled = layout.totalled.totals;
    if (totalled.isEmpty())
        return;
    const int n = layout.ownerKeys;
    if (!key.plain || key.hasNull(n))
        links.unplainGroups.insert(layout.group);
    RowLinks::TotalsInUse& inUse = links.totalsInUse;
    if (inUse.table != &row.table()) {
        inUse = {&row.table(), &links.groups[layout.group], &links.runningTotals[layout.group], {}, {}};
    }
    QHash<QByteArray, RowLinks::Group>& groups = *inUse.groups;
    QVector<RunningTotal>& running = *inUse.running;
    const QByteArray folded = key.foldedPrefix(n);
    if (inUse.lastOwner.isNull() || inUse.lastOwner != folded) {
        auto found = groups.constFind(folded);
        if (found == groups.constEnd()) {
            found = groups.insert(kept(folded), {kept(key.exactPrefix(n)), running.size()});
            running.resize(running.size() + totalled.size());
        }
        inUse.lastOwner = kept(folded);
        inUse.lastGroup = *found;
    }
    if (inUse.lastGroup.exact != key.exactPrefix(n))
        links.unplainGroups.insert(layout.group);
    RunningTotal* totals = running.data() + inUse.lastGroup.first;
    for (int i = 0; i < totalled.size(); ++i)
        addTo(totals[i], row.stored(own + i));
}

void findStaleTotals(AuditRun& run) {
    RowLinks& links = run.links();
    for (const survey::Table& t : survey::tables()) {
        const QList<survey::Column> own = t.rolledUpColumns();
        for (const OwnedTotals& o : totalsByOwned(t)) {
            const QString name = groupName(t.name, o.owned);
            const QHash<QByteArray, RowLinks::Group>& groups = links.groups[name];
            const QList<RowLinks::Owner>& owners = links.owners[t.name];
            bool plain = !links.unplainGroups.contains(name);
            for (const RowLinks::Owner& row : owners) {
                const auto group = groups.constFind(row.folded);
                if (!row.plain || (group != groups.constEnd() && group->exact != row.exact))
                    plain = false;
            }
            if (!plain) {  // keys that differ only in case, or are no plain text
                compareTotals(run, t, o.owned, o.totals);
                continue;
            }
            QList<int> storedAt;
            for (const survey::Column& c : o.totals)
                storedAt << int(
                    std::find_if(own.begin(), own.end(), [&](const survey::Column& x) { return x.name == c.name; }) -
                    own.begin());
            const QVector<QVariant>& stored = links.storedTotals[t.name];
            const QVector<RunningTotal>& running = links.runningTotals[name];
            for (const RowLinks::Owner& row : owners) {
                const auto group = groups.constFind(row.folded);
                compareOwner(run, t, o, row, stored.constData() + row.stored,
                             group == groups.constEnd() ? nullptr : running.constData() + group->first, storedAt);
            }
        }
    }
}

// ---- R05 -------------------------------------------------------------------

namespace {

QList<QByteArray> orderOf(const TableRow& row) {
    QList<QByteArray> parts;
    for (int i = 0; i < row.keyCount(); ++i) {
        const survey::StoredValue v = row.keyPart(i);
        QByteArray folded;
        if (v.storage != survey::StoredValue::Null) {
            folded = v.bytes.toByteArray();
            if (folded.isNull())
                folded = QByteArray("");
            for (char& c : folded)
                c = isUpper(c) ? char(c + ('a' - 'A')) : c;
        }
        parts << folded;
    }
    return parts;
}

// As the key index orders rows: part by part, NULL first, ASCII letters
// without regard to case.
bool keyBefore(const RowLinks::Orphan& a, const RowLinks::Orphan& b) {
    for (int i = 0; i < std::min(a.order.size(), b.order.size()); ++i) {
        if (a.order[i].isNull() != b.order[i].isNull())
            return a.order[i].isNull();
        if (a.order[i] != b.order[i])
            return a.order[i] < b.order[i];
    }
    return false;
}

}  // namespace

// Columns: none beyond the key. Every table's row looks for its owner among
// the rows read before it and leaves its own key for the rows it owns.
void checkOwnerKnown(AuditRun& run, const TableRow& row) {
    RowLinks& links = run.links();
    const Layout& layout = layoutOf(row.table());
    const RowKey& key = row.rowKey();
    if (!key.plain) {
        links.ownerKeysPlain = false;
        return;
    }
    RowLinks::KeysInUse& inUse = links.keysInUse;
    if (inUse.table != &row.table()) {
        const QString owner = layout.owner ? layout.owner->name : QString();
        links.keysOf[row.table().name];  // both present before either is pointed at
        if (layout.owner)
            links.keysOf[owner];
        inUse = {
            &row.table(), layout.owner ? &links.keysOf[owner] : nullptr, &links.keysOf[row.table().name], {}, false};
    }
    const int n = layout.ownerKeys;
    if (inUse.owner && !key.hasNull(n) && (inUse.lastOwner.isNull() || inUse.lastOwner != key.foldedPrefix(n))) {
        // The owner's keys were all read before this table: the set stays as it is.
        inUse.lastOwner = kept(key.foldedPrefix(n));
        inUse.lastOwnerKnown = inUse.owner->contains(inUse.lastOwner);
    }
    if (inUse.owner && (key.hasNull(n) || !inUse.lastOwnerKnown) && run.covers(row.code())) {
        const QStringList tail = row.key();
        const QString ownerText = n > 1 ? recordText(layout.owner->name, tail.mid(0, n - 1))
                                        : layout.owner->caption + QLatin1Char(' ') + row.code();
        links.orphans[row.table().name] << RowLinks::Orphan{row.code(), tail, orderOf(row),
                                                            QStringLiteral("所属%1不存在").arg(ownerText)};
    }
    if (layout.ownsRows && !key.hasNull(key.parts))
        inUse.own->insert(key.foldedPrefix(key.parts));
}

void findOrphans(AuditRun& run) {
    RowLinks& links = run.links();
    if (!links.ownerKeysPlain) {
        findOrphansBySql(run);
        return;
    }
    for (const survey::Table& t : survey::tables()) {
        QList<RowLinks::Orphan> orphans = links.orphans.value(t.name);
        std::stable_sort(orphans.begin(), orphans.end(), keyBefore);
        for (const RowLinks::Orphan& o : orphans)
            run.add(o.code, t.name, o.key, QString(), o.message);
    }
}

// ---- R15 -------------------------------------------------------------------

namespace {

// As the database compares ifnull(value, 0) > 0: a text ranks above any number.
bool given(const survey::StoredValue& v) {
    switch (v.storage) {
        case survey::StoredValue::Null:
            return false;
        case survey::StoredValue::Integer:
            return v.integer > 0;
        case survey::StoredValue::Real:
            return v.real > 0;
        default:
            return true;
    }
}

}  // namespace

// Columns: cfzcr, ygzcr of an enterprise or a storage area.
void noteCapacity(AuditRun& run, const TableRow& row) {
    RowLinks& links = run.links();
    const survey::StoredValue warehouses = row.stored(0), tanks = row.stored(1);
    if (!given(warehouses) && !given(tanks))
        return;
    const RowKey& key = row.rowKey();
    const bool numbers = warehouses.storage == survey::StoredValue::Null ||
                         warehouses.storage == survey::StoredValue::Integer ||
                         warehouses.storage == survey::StoredValue::Real;
    if (!key.plain || !numbers) {
        links.capacitiesPlain = false;
        return;
    }
    if (!run.covers(row.code()))
        return;
    const bool ofWarehouses = given(warehouses);
    const QVariant amount = row.value(ofWarehouses ? 0 : 1);
    links.capacities << RowLinks::Capacity{row.table().name,
                                           row.code(),
                                           row.key(),
                                           kept(key.foldedPrefix(key.parts)),
                                           key.hasNull(key.parts),
                                           ofWarehouses,
                                           amount.isNull() ? QStringLiteral("0") : db::valueText(amount)};
}

// Columns: none beyond the key, of a warehouse or a tank.
void noteFacility(AuditRun& run, const TableRow& row) {
    RowLinks& links = run.links();
    const RowKey& key = row.rowKey();
    if (!key.plain) {
        links.capacitiesPlain = false;
        return;
    }
    for (int parts = 1; parts <= 2; ++parts)
        if (!key.hasNull(parts)) {
            const QByteArray owner = key.foldedPrefix(parts);
            links.facilityOwners[parts - 1].insert(owner);
        }
}

void findEmptyCapacities(AuditRun& run) {
    RowLinks& links = run.links();
    if (!links.capacitiesPlain) {
        findEmptyCapacitiesBySql(run);
        return;
    }
    for (const RowLinks::Capacity& c : links.capacities) {
        const int parts = c.table == QLatin1String("tz_qiye") ? 1 : 2;
        if (!c.hasNull && links.facilityOwners[parts - 1].contains(c.folded))
            continue;
        run.add(c.code, c.table, c.key, c.warehouses ? QStringLiteral("cfzcr") : QStringLiteral("ygzcr"),
                QStringLiteral("%1为 %2 吨，却没有仓房和油罐")
                    .arg(c.warehouses ? QStringLiteral("仓房总仓容") : QStringLiteral("油罐总罐容"), c.amount));
    }
}

}  // namespace audit
