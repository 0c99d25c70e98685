#include "exchange/DatabaseMember.h"

#include <QSet>

#include <algorithm>

#include "db/Schema.h"
#include "exchange/EnterprisePlan.h"
#include "exchange/ExchangeColumns.h"
#include "exchange/MemberCommit.h"
#include "exchange/PackageDatabaseChecks.h"
#include "exchange/PackagePhotos.h"
#include "exchange/PackageRefusal.h"
#include "exchange/PackageRegion.h"
#include "survey/Tables.h"

namespace exchange {

namespace {

// The enterprises named by the package's rows that its tz_qiye does not
// carry, in code order, each once.
QStringList foreignEnterprises(db::Connection& c, const QString& schema, const TableRowCounts& foreignRows) {
    QSet<QString> seen;
    QStringList codes;
    for (const auto& [table, n] : foreignRows) {
        Q_UNUSED(n);
        for (const db::Row& r :
             c.query(QStringLiteral("SELECT DISTINCT qyzzjgdm FROM %1.%2 WHERE NOT (qyzzjgdm COLLATE NOCASE IN "
                                    "(SELECT qyzzjgdm FROM %1.tz_qiye)) ORDER BY 1")
                         .arg(schema, db::quoteIdentifier(table)))) {
            const QString code = r.text(0).trimmed();
            if (!code.isEmpty() && !seen.contains(code.toUpper())) {
                seen.insert(code.toUpper());
                codes << code;
            }
        }
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Every enterprise the package brings goes first with everything it owns,
// then every table is filled with the rows of those enterprises: whatever
// order the tables come in, nothing the package brings is deleted again.
// Rows of any other enterprise stay out and are counted.
void mergeDatabase(db::Connection& c, facilities::ImportBatch& batch, const EnterprisePlan& plan, PackageOutcome& o) {
    const QString schema = batch.packageSchema();
    const QStringList leftOut = plan.leftOut();
    if (!leftOut.isEmpty())
        batch.leaveOut(leftOut);
    batch.removeEnterprises(plan.write);
    for (const QString& table : exchangeTables()) {
        const survey::Table& t = survey::table(table);
        const int copied = batch.copyPackageRows(t);
        o.rows.append({t.name, copied});
        // The enterprise table's only rows left out are second copies of a code.
        if (t.name == QLatin1String("tz_qiye"))
            continue;
        // Every row not copied is another enterprise's, unless some of the
        // package's own enterprises stayed out; only then are the rows left
        // out counted one by one.
        const int all =
            int(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1.%2").arg(schema, db::quoteIdentifier(t.name)))
                    .toLongLong());
        const int foreign =
            leftOut.isEmpty() || all == copied
                ? all - copied
                : int(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1.%2 WHERE qyzzjgdm COLLATE NOCASE "
                                              "NOT IN (SELECT qyzzjgdm FROM %1.tz_qiye)")
                                   .arg(schema, db::quoteIdentifier(t.name)))
                          .toLongLong());
        if (foreign > 0)
            o.foreignRows.append({t.name, foreign});
    }
    o.foreignCodes = foreignEnterprises(c, schema, o.foreignRows);
}

// The batch of this package, with its database attached. A file that cannot
// be attached is a package that cannot be taken; a transaction that cannot
// begin is a failed write, as any later one.
facilities::ImportBatch openBatch(facilities::Store& store, const QString& path, const QString& key) {
    try {
        return facilities::ImportBatch(store, facilities::PackageDatabase{path, key});
    } catch (const facilities::UnreadablePackage&) {
        throw Error(QStringLiteral("数据库无法打开：密码不对，或不是加密的调查数据库"));
    } catch (const db::Error& e) {
        writingFailed(e.message());
    }
}

}  // namespace

void importDatabaseMember(db::Connection& c, const QString& programFolder, const QString& path, const QString& key,
                          const ImportOptions& options, const RunHook& run,
                          const QList<facilities::ImportedPhoto>& plans, PackageOutcome& o) {
    facilities::Store store(c, fields::PhotoSettings{programFolder});
    facilities::ImportBatch batch = openBatch(store, path, key);
    const QString schema = batch.packageSchema();
    checkPackageDatabase(c, schema);
    checkPackageValues(c, schema);
    const QList<EnterpriseCopy> carried = packageCopies(c, schema);
    if (carried.isEmpty())
        throw Refused(Refusal::BadPackage, kNoEnterprise);
    try {
        startJournal(batch, options, o);
        const EnterprisePlan plan = planEnterprises(c, carried, run, options.overwrite, o);
        noteLeftOut(batch, plan.kept, plan.superseded, o);
        // Photos of a copy another package supersedes would overwrite the newer copy's.
        const QList<facilities::ImportedPhoto> photos =
            carriedPhotos(plans, without(codesOf(carried), plan.superseded), o);
        o.duplicateCodes = duplicateCodes(c, schema);
        mergeDatabase(c, batch, plan, o);
        o.outside = enterprisesOutside(c, options.scope, plan.write);
        finish(batch, photos, options, o);
    } catch (const db::Error& e) {
        writingFailed(e.message());
    }
}

}  // namespace exchange
