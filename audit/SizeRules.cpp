// R08 to R11: capacities against what they are measured by, the design
// capacity, the inner size of the building and the size class of a tank.
#include <QVariantList>

#include <cstdlib>

#include "audit/AuditRun.h"
#include "audit/RowLinks.h"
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

// The database's trim(): spaces only.
QString spacesTrimmed(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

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

bool isNumber(const survey::StoredValue& v) {
    return v.storage == survey::StoredValue::Integer || v.storage == survey::StoredValue::Real;
}

double number(const survey::StoredValue& v) {
    return v.storage == survey::StoredValue::Integer ? double(v.integer) : v.real;
}

// As the database orders values: NULL below everything, then numbers, then
// any text above every number.
bool positive(const survey::StoredValue& v) {
    return v.storage != survey::StoredValue::Null && (!isNumber(v) || number(v) > 0);
}

// A value in arithmetic as the database reads it: text by its leading number.
double numberOf(const survey::StoredValue& v) {
    if (isNumber(v))
        return number(v);
    return decimalValue(v.toVariant().toString()).value_or(0);
}

}  // namespace

// Columns: actual, then design capacity.
void checkActualAboveDesign(AuditRun& run, const TableRow& row) {
    const survey::StoredValue actual = row.stored(0), design = row.stored(1);
    if (!isNumber(actual) || !isNumber(design) || number(design) <= 0 || number(actual) <= number(design))
        return;
    const bool warehouse = row.table().name == QLatin1String("tz_cangfang");
    run.add(row.code(), row.table().name, row.key(), warehouse ? QStringLiteral("shjcr") : QStringLiteral("shjgr"),
            QStringLiteral("实际%1 %2 吨大于设计%1 %3 吨")
                .arg(warehouse ? QStringLiteral("仓容") : QStringLiteral("罐容"), row.text(0), row.text(1)));
}

// Columns: shjcr, cncd, cnkd, cnzj, zlxgd. The floor of a round warehouse
// (a diameter given) or else length by width.
void checkOverfullWarehouse(AuditRun& run, const TableRow& row) {
    const survey::StoredValue actual = row.stored(0), length = row.stored(1), width = row.stored(2),
                              diameter = row.stored(3), height = row.stored(4);
    if (!isNumber(actual) || !isNumber(height) || number(height) <= 0)
        return;
    const bool round = positive(diameter);
    if (!round && !(positive(length) && positive(width)))
        return;
    const double floor =
        round ? kPi * (numberOf(diameter) / 2.0) * (numberOf(diameter) / 2.0) : numberOf(length) * numberOf(width);
    const double holds = floor * number(height) * kGrainDensity;
    if (number(actual) <= holds)
        return;
    run.add(row.code(), QStringLiteral("tz_cangfang"), row.key(), QStringLiteral("shjcr"),
            QStringLiteral("实际仓容 %1 吨超过仓内尺寸可容纳的 %2 吨").arg(row.text(0), tonnes(holds)));
}

// R10 as the database says it.
void findOverfullTanksBySql(AuditRun& run) {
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

// Columns: shjgr, zj, zygd. The database's arithmetic, step by step: the
// same double operations in the same order give the same figure.
void checkOverfullTank(AuditRun& run, const TableRow& row) {
    const survey::StoredValue actual = row.stored(0), diameter = row.stored(1), height = row.stored(2);
    for (const survey::StoredValue& v : {actual, diameter, height}) {
        if (!isNumber(v))
            return;
        if (v.storage == survey::StoredValue::Integer && std::abs(v.integer) > (qint64(1) << 53)) {
            run.links().tanksPlain = false;  // beyond what a double compares exactly with
            return;
        }
    }
    const double zj = number(diameter), zygd = number(height);
    if (!(zj > 0) || !(zygd > 0))
        return;
    const double holds = kPi * (zj / 2.0) * (zj / 2.0) * zygd * kOilDensity;
    if (!(number(actual) > holds))
        return;
    run.add(row.code(), QStringLiteral("tz_youguan"), row.key(), QStringLiteral("shjgr"),
            QStringLiteral("实际罐容 %1 吨超过罐体尺寸可容纳的 %2 吨").arg(row.text(0), tonnes(holds)));
}

void findOverfullTanks(AuditRun& run) {
    if (!run.links().tanksPlain) {
        run.discardFindings();
        findOverfullTanksBySql(run);
    }
}

// Columns: sjgr, ygggbh.
void checkTankSizeClass(AuditRun& run, const TableRow& row) {
    struct SizeClass {
        const char* code;
        double from;
        double to;  // 0: no upper bound
    };
    static const SizeClass classes[] = {
        {"01", 0, 500}, {"02", 500, 1000}, {"03", 1000, 5000}, {"04", 5000, 10000}, {"05", 10000, 0}};
    const survey::StoredValue design = row.stored(0);
    if (!isNumber(design) || number(design) <= 0)
        return;
    const double sjgr = number(design);
    const QString code = spacesTrimmed(row.text(1));
    for (const SizeClass& k : classes) {
        if (code != QLatin1String(k.code))
            continue;
        if (sjgr >= k.from && (k.to <= 0 || sjgr < k.to))
            return;
        const QString range =
            k.to > 0 ? QStringLiteral("[%1, %2)").arg(k.from).arg(k.to) : QStringLiteral("%1 吨以上").arg(k.from);
        run.add(row.code(), QStringLiteral("tz_youguan"), row.key(), QStringLiteral("sjgr"),
                QStringLiteral("设计罐容 %1 吨不在规格“%2”的范围 %3 内").arg(row.text(0), code, range));
        return;
    }
}

}  // namespace audit
