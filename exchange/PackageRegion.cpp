/*
 * Finds the enterprises a package brings that a summary office's tables would not count. Each code
 * is looked up in main.tz_qiye, using its first row, and that row is tested against the office's
 * scope through reports::inRegion.
 */
#include "exchange/PackageRegion.h"

#include "db/Connection.h"
#include "reports/ScopeLookup.h"

namespace exchange {

QStringList enterprisesOutside(db::Connection& c, const reports::SummaryScope& scope, const QStringList& codes) {
    const reports::LevelKind kind = reports::levelKind(scope.level);
    if (kind == reports::LevelKind::None || (reports::needsRegion(kind) && scope.regionCode.trimmed().size() != 6))
        return {};
    QStringList outside;
    for (const QString& code : codes) {
        const QList<db::Row> rows =
            c.query(QStringLiteral("SELECT q.xzqhdm, q.yqmc, EXISTS (SELECT 1 FROM county ct WHERE ct.代码 = q.xzqhdm) "
                                   "FROM main.tz_qiye q WHERE q.qyzzjgdm = ? ORDER BY q.rowid LIMIT 1"),
                    {code});
        // A code with no row in main.tz_qiye is skipped, not reported as outside.
        if (rows.isEmpty())
            continue;
        // The summary tables count an enterprise of an unknown county in no
        // region; the corps go by group alone.
        const bool knownCounty = rows.first().value(2).toLongLong() != 0;
        // For a corps, inRegion alone decides; at every other level the county code must also be a
        // known one, or the enterprise is outside.
        const bool counted = (kind == reports::LevelKind::Corps || knownCounty) &&
                             reports::inRegion(scope, rows.first().text(0), rows.first().text(1));
        if (!counted)
            outside << code;
    }
    return outside;
}

}  // namespace exchange
