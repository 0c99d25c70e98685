// R01 and R02: the region code and names of enterprises and storage areas,
// against the region tables the summary tables sort them by.
#include "audit/AuditRun.h"
#include "audit/RowLinks.h"
#include "audit/RuleSql.h"
#include "audit/Rules.h"
#include "db/Connection.h"
#include "survey/Tables.h"

namespace audit {

namespace {

const char* kRegionTables[] = {"tz_qiye", "tz_kudian"};

// R01 as the database says it.
void findUnknownCountiesBySql(AuditRun& run) {
    for (const char* name : kRegionTables) {
        const survey::Table& t = survey::table(QString::fromLatin1(name));
        const int n = keyCount(t);
        db::Statement s = run.db().prepare(
            QStringLiteral("SELECT %1, ifnull(t.xzqhdm, '') FROM %2 t "
                           "WHERE NOT EXISTS (SELECT 1 FROM county ct WHERE ct.代码 = t.xzqhdm) AND %3")
                .arg(keySelect(t, QStringLiteral("t")), t.name, run.inScope(QStringLiteral("t.qyzzjgdm"))));
        while (s.next()) {
            const QString code = s.text(n);
            run.add(s.text(0), t.name, keyTail(s, 0, n), QStringLiteral("xzqhdm"),
                    code.trimmed().isEmpty() ? QStringLiteral("没有行政区划代码")
                                             : QStringLiteral("行政区划代码“%1”不是区划表中的县").arg(code));
        }
    }
}

struct Part {
    const char* column;
    const char* caption;
};
const Part kParts[] = {{"sheng", "省"}, {"shi", "市"}, {"xian", "县"}};

void reportNameMismatch(AuditRun& run, const QString& code, const QString& table, const QStringList& key, int part,
                        const QString& stored, const QString& xzqhdm, const QString& expected) {
    run.add(code, table, key, QString::fromLatin1(kParts[part].column),
            QStringLiteral("%1“%2”与行政区划代码 %3 的“%4”不符")
                .arg(QString::fromUtf8(kParts[part].caption), stored, xzqhdm, expected));
}

// R02 as the database says it.
void findRegionNameMismatchesBySql(AuditRun& run) {
    for (const char* name : kRegionTables) {
        const survey::Table& t = survey::table(QString::fromLatin1(name));
        const int n = keyCount(t);
        db::Statement s = run.db().prepare(
            QStringLiteral("SELECT %1, t.xzqhdm, ifnull(t.sheng, ''), ifnull(t.shi, ''), ifnull(t.xian, ''), "
                           "ifnull(ct.省, ''), ifnull(ct.市, ''), ifnull(ct.名称, '') "
                           "FROM %2 t JOIN county ct ON ct.代码 = t.xzqhdm WHERE %3")
                .arg(keySelect(t, QStringLiteral("t")), t.name, run.inScope(QStringLiteral("t.qyzzjgdm"))));
        while (s.next()) {
            for (int i = 0; i < 3; ++i) {
                const QString stored = s.text(n + 1 + i).trimmed();
                const QString expected = s.text(n + 4 + i).trimmed();
                if (stored != expected)
                    reportNameMismatch(run, s.text(0), t.name, keyTail(s, 0, n), i, stored, s.text(n), expected);
            }
        }
    }
}

// The county table by code, read once for the run. Codes compare as
// stored (the columns are text, compared byte for byte).
const RowLinks& counties(AuditRun& run) {
    RowLinks& links = run.links();
    if (links.countiesLoaded)
        return links;
    links.countiesLoaded = true;
    db::Statement s = run.db().prepare(
        QStringLiteral("SELECT typeof(代码), 代码, ifnull(省, ''), ifnull(市, ''), ifnull(名称, '') FROM county"));
    while (s.next()) {
        const QString type = s.text(0);
        if (type == QLatin1String("null"))
            continue;  // equals nothing
        if (type != QLatin1String("text"))
            links.countiesPlain = false;
        links.counties[QByteArray(s.utf8(1).data(), s.utf8(1).size())]
            << RowLinks::County{s.text(2), s.text(3), s.text(4)};
    }
    return links;
}

// The county rows of a row's xzqhdm (column 0); nothing for NULL, and
// nothing with countiesPlain cleared when the code is no text.
const QList<RowLinks::County>* countiesOf(AuditRun& run, const TableRow& row, bool* isNull) {
    const survey::StoredValue code = row.stored(0);
    *isNull = code.storage == survey::StoredValue::Null;
    static const QList<RowLinks::County> none;
    if (*isNull)
        return &none;
    if (code.storage != survey::StoredValue::Text) {
        run.links().countiesPlain = false;
        return &none;
    }
    const RowLinks& links = counties(run);
    const auto it = links.counties.constFind(QByteArray::fromRawData(code.bytes.data(), code.bytes.size()));
    return it == links.counties.constEnd() ? &none : &*it;
}

}  // namespace

// Columns: xzqhdm.
void checkKnownCounty(AuditRun& run, const TableRow& row) {
    bool isNull = false;
    if (!countiesOf(run, row, &isNull)->isEmpty())
        return;
    const QString code = row.text(0);
    run.add(row.code(), row.table().name, row.key(), QStringLiteral("xzqhdm"),
            code.trimmed().isEmpty() ? QStringLiteral("没有行政区划代码")
                                     : QStringLiteral("行政区划代码“%1”不是区划表中的县").arg(code));
}

void findUnknownCounties(AuditRun& run) {
    if (!counties(run).countiesPlain) {
        run.discardFindings();
        findUnknownCountiesBySql(run);
    }
}

// Columns: xzqhdm, sheng, shi, xian; once for each county row of the code,
// as a join of the two tables gives them.
void checkRegionNames(AuditRun& run, const TableRow& row) {
    bool isNull = false;
    const QList<RowLinks::County>& matches = *countiesOf(run, row, &isNull);
    for (const RowLinks::County& county : matches) {
        const QString expected[] = {county.province, county.city, county.name};
        for (int i = 0; i < 3; ++i) {
            const QString stored = row.text(1 + i).trimmed();
            const QString wanted = expected[i].trimmed();
            if (stored != wanted)
                reportNameMismatch(run, row.code(), row.table().name, row.key(), i, stored, row.text(0), wanted);
        }
    }
}

void findRegionNameMismatches(AuditRun& run) {
    if (!counties(run).countiesPlain) {
        run.discardFindings();
        findRegionNameMismatchesBySql(run);
    }
}

}  // namespace audit
