#include "audit/AuditScope.h"

#include <QHash>

#include "db/Connection.h"
#include "reports/ScopeLookup.h"

namespace audit {

namespace {

using reports::LevelKind;

// Every enterprise code once, through its first record, with the names of
// the region rows it may count in. The county's flag tells a province's
// directly administered county (its own row) from one of a city.
const char* kEnterprises = R"sql(
SELECT q.qyzzjgdm, q.qymc, ifnull(q.xzqhdm, ''), ifnull(q.yqmc, ''), ifnull(q.fgs, ''),
       ct.代码 IS NOT NULL, ifnull(ct.省直管县标识, 0), ifnull(ct.名称, '')
  FROM tz_qiye q
  LEFT JOIN county ct ON ct.代码 = q.xzqhdm
 WHERE q.rowid = (SELECT min(d.rowid) FROM tz_qiye d WHERE d.qyzzjgdm = q.qyzzjgdm)
)sql";

struct Placed {
    QString county;  // xzqhdm
    QString corps;   // yqmc
    QString branch;  // fgs
    bool knownCounty = false;
    bool direct = false;
    QString countyName;
    QString province;  // names of the province and city its code starts with
    QString city;
};

// Region names by the first `length` digits of their 6-digit codes.
QHash<QString, QString> namesByPrefix(db::Connection& c, const QString& table, int length) {
    QHash<QString, QString> names;
    for (const db::Row& r : c.query(QStringLiteral("SELECT 代码, 名称 FROM %1 ORDER BY 代码").arg(table)))
        if (!names.contains(r.text(0).left(length)))
            names.insert(r.text(0).left(length), r.text(1));
    return names;
}

// Whether the enterprise belongs to the level's region, and the name of the
// region row it counts in (none for an unknown county).
bool place(const reports::SummaryScope& s, const Placed& e, QString& region, QString& regionCode) {
    const auto known = [&](const QString& name) { return e.knownCounty ? name : QString(); };
    const auto code = [&](int digits) {
        return e.knownCounty ? e.county.left(digits).leftJustified(6, QLatin1Char('0')) : QString();
    };
    switch (reports::levelKind(s.level)) {
        case LevelKind::National:
            region = known(e.province);
            regionCode = code(2);
            break;
        case LevelKind::Province:
            region = known(e.direct ? e.countyName : e.city);
            regionCode = code(e.direct ? 6 : 4);
            break;
        case LevelKind::City:
        case LevelKind::County:
            region = known(e.countyName);
            regionCode = code(6);
            break;
        case LevelKind::Corps:
            region = e.branch;
            break;
        case LevelKind::None:
            return false;
    }
    return reports::inRegion(s, e.county, e.corps);
}

}  // namespace

ScopeMembers scopeMembers(db::Connection& c, const AuditScope& scope, const QString& only) {
    ScopeMembers members;
    members.coversUnowned = scope.whole || reports::levelKind(scope.summary.level) == LevelKind::National;
    const QHash<QString, QString> provinces = namesByPrefix(c, QStringLiteral("province"), 2);
    const QHash<QString, QString> cities = namesByPrefix(c, QStringLiteral("city"), 4);
    QString sql = QString::fromUtf8(kEnterprises);
    if (!only.isNull())
        sql += QStringLiteral("   AND q.qyzzjgdm = ?");
    db::Statement s = c.prepare(sql);
    if (!only.isNull())
        s.bind(1, only);
    while (s.next()) {
        const QString county = s.text(2);
        const Placed e{county,
                       s.text(3),
                       s.text(4),
                       s.integer(5) != 0,
                       s.integer(6) == 1,
                       s.text(7),
                       provinces.value(county.left(2)),
                       cities.value(county.left(4))};
        QString region, regionCode;
        if (scope.whole) {
            region = e.knownCounty ? e.countyName : QString();
            regionCode = e.knownCounty ? county : QString();
        } else if (!place(scope.summary, e, region, regionCode)) {
            continue;
        }
        members.enterprises.insert(s.text(0), {s.text(1), region, regionCode});
    }
    return members;
}

}  // namespace audit
