#include "exchange/PackageRegion.h"

#include "db/Connection.h"

namespace exchange {

namespace {

using reports::LevelKind;

struct Placement {
    QString county;  // xzqhdm
    QString group;   // yqmc
    bool knownCounty = false;
};

bool covers(const reports::SummaryScope& scope, LevelKind kind, const Placement& p) {
    const QString region = scope.regionCode.trimmed();
    switch (kind) {
        case LevelKind::National:
            return p.knownCounty;
        case LevelKind::Province:
            return p.knownCounty && p.county.startsWith(region.left(2));
        case LevelKind::City:
            return p.knownCounty && p.county.startsWith(region.left(4));
        case LevelKind::County:
            return p.knownCounty && p.county == region;
        case LevelKind::Corps:
            return p.group.trimmed() == scope.level.trimmed();
        case LevelKind::None:
            break;
    }
    return true;
}

}  // namespace

QStringList enterprisesOutside(db::Connection& c, const reports::SummaryScope& scope, const QStringList& codes) {
    const LevelKind kind = reports::levelKind(scope.level);
    if (kind == LevelKind::None || (reports::needsRegion(kind) && scope.regionCode.trimmed().size() != 6))
        return {};
    QStringList outside;
    for (const QString& code : codes) {
        const QList<db::Row> rows =
            c.query(QStringLiteral("SELECT q.xzqhdm, q.yqmc, EXISTS (SELECT 1 FROM county ct WHERE ct.代码 = q.xzqhdm) "
                                   "FROM main.tz_qiye q WHERE q.qyzzjgdm = ? ORDER BY q.rowid LIMIT 1"),
                    {code});
        if (rows.isEmpty())
            continue;
        const Placement p{rows.first().text(0).trimmed(), rows.first().text(1),
                          rows.first().value(2).toLongLong() != 0};
        if (!covers(scope, kind, p))
            outside << code;
    }
    return outside;
}

}  // namespace exchange
