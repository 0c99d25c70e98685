// R08 to R11: capacities against what they are measured by, the design
// capacity, the inner size of the building and the size class of a tank.
#include <QVariantList>

#include "audit/AuditRun.h"
#include "audit/RuleSql.h"
#include "audit/Rules.h"
#include "db/Connection.h"
#include "survey/Tables.h"

namespace audit {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kGrainDensity = 0.85;  // tonnes per cubic metre
constexpr double kOilDensity = 0.95;

QString tonnes(double t) { return QString::number(t, 'f', 1); }

// Rows of `table` selected by `where` (values bound from `params`): the key,
// then `extra` columns.
template <typename Each>
void eachRow(AuditRun& run, const QString& table, const QString& extra, const QString& where,
             const QVariantList& params, Each each) {
    const survey::Table& t = survey::table(table);
    const int n = keyCount(t);
    db::Statement s =
        run.db().prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE (%4) AND %5")
                             .arg(keySelect(t), extra, t.name, where, run.inScope(QStringLiteral("qyzzjgdm"))));
    s.bindAll(params);
    while (s.next())
        if (run.covers(s.text(0)))
            each(s, n, keyTail(s, 0, n));
}

}  // namespace

void findActualAboveDesign(AuditRun& run) {
    struct Pair {
        const char* table;
        const char* actual;
        const char* design;
        const char* what;
    };
    for (const Pair& p : {Pair{"tz_cangfang", "shjcr", "sjcr", "仓容"}, Pair{"tz_youguan", "shjgr", "sjgr", "罐容"}}) {
        const QString actual = QString::fromLatin1(p.actual);
        const QString design = QString::fromLatin1(p.design);
        const QString what = QString::fromUtf8(p.what);
        eachRow(run, QString::fromLatin1(p.table), actual + QStringLiteral(", ") + design,
                QStringLiteral("typeof(%1) IN ('integer', 'real') AND typeof(%2) IN ('integer', 'real') "
                               "AND %2 > 0 AND %1 > %2")
                    .arg(actual, design),
                {}, [&](const db::Statement& s, int n, const QStringList& key) {
                    run.add(s.text(0), QString::fromLatin1(p.table), key, actual,
                            QStringLiteral("实际%1 %2 吨大于设计%1 %3 吨").arg(what, s.text(n), s.text(n + 1)));
                });
    }
}

void findOverfullWarehouses(AuditRun& run) {
    // The floor of a round warehouse (a diameter given) or else length by width.
    const QString floor =
        QStringLiteral("(CASE WHEN ifnull(cnzj, 0) > 0 THEN ? * (cnzj / 2.0) * (cnzj / 2.0) ELSE cncd * cnkd END)");
    const QString holds = QStringLiteral("(%1 * zlxgd * ?)").arg(floor);
    eachRow(run, QStringLiteral("tz_cangfang"), QStringLiteral("shjcr, ") + holds,
            QStringLiteral("typeof(shjcr) IN ('integer', 'real') AND typeof(zlxgd) IN ('integer', 'real') "
                           "AND zlxgd > 0 AND (ifnull(cnzj, 0) > 0 OR (ifnull(cncd, 0) > 0 AND ifnull(cnkd, 0) > 0)) "
                           "AND shjcr > %1")
                .arg(holds),
            {kPi, kGrainDensity, kPi, kGrainDensity}, [&](const db::Statement& s, int n, const QStringList& key) {
                run.add(
                    s.text(0), QStringLiteral("tz_cangfang"), key, QStringLiteral("shjcr"),
                    QStringLiteral("实际仓容 %1 吨超过仓内尺寸可容纳的 %2 吨").arg(s.text(n), tonnes(s.real(n + 1))));
            });
}

void findOverfullTanks(AuditRun& run) {
    const QString holds = QStringLiteral("(? * (zj / 2.0) * (zj / 2.0) * zygd * ?)");
    eachRow(run, QStringLiteral("tz_youguan"), QStringLiteral("shjgr, ") + holds,
            QStringLiteral("typeof(shjgr) IN ('integer', 'real') AND typeof(zj) IN ('integer', 'real') "
                           "AND typeof(zygd) IN ('integer', 'real') AND zj > 0 AND zygd > 0 AND shjgr > %1")
                .arg(holds),
            {kPi, kOilDensity, kPi, kOilDensity}, [&](const db::Statement& s, int n, const QStringList& key) {
                run.add(
                    s.text(0), QStringLiteral("tz_youguan"), key, QStringLiteral("shjgr"),
                    QStringLiteral("实际罐容 %1 吨超过罐体尺寸可容纳的 %2 吨").arg(s.text(n), tonnes(s.real(n + 1))));
            });
}

void findTankSizeClassMismatches(AuditRun& run) {
    struct SizeClass {
        const char* code;
        double from;
        double to;  // 0: no upper bound
    };
    static const SizeClass classes[] = {
        {"01", 0, 500}, {"02", 500, 1000}, {"03", 1000, 5000}, {"04", 5000, 10000}, {"05", 10000, 0}};
    for (const SizeClass& k : classes) {
        const QString code = QString::fromLatin1(k.code);
        const QString range =
            k.to > 0 ? QStringLiteral("[%1, %2)").arg(k.from).arg(k.to) : QStringLiteral("%1 吨以上").arg(k.from);
        eachRow(run, QStringLiteral("tz_youguan"), QStringLiteral("sjgr"),
                QStringLiteral("trim(ygggbh) = ? AND typeof(sjgr) IN ('integer', 'real') AND sjgr > 0 "
                               "AND (sjgr < ? OR (? > 0 AND sjgr >= ?))"),
                {code, k.from, k.to, k.to}, [&](const db::Statement& s, int n, const QStringList& key) {
                    run.add(s.text(0), QStringLiteral("tz_youguan"), key, QStringLiteral("sjgr"),
                            QStringLiteral("设计罐容 %1 吨不在规格“%2”的范围 %3 内").arg(s.text(n), code, range));
                });
    }
}

}  // namespace audit
