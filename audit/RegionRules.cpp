// R01 and R02: the region code and names of enterprises and storage areas,
// against the region tables the summary tables sort them by.
#include "audit/AuditRun.h"
#include "audit/RuleSql.h"
#include "audit/Rules.h"
#include "db/Connection.h"
#include "survey/Tables.h"

namespace audit {

namespace {

const char* kRegionTables[] = {"tz_qiye", "tz_kudian"};

}  // namespace

void findUnknownCounties(AuditRun& run) {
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

void findRegionNameMismatches(AuditRun& run) {
    struct Part {
        const char* column;
        const char* caption;
    };
    const Part parts[] = {{"sheng", "省"}, {"shi", "市"}, {"xian", "县"}};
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
                if (stored == expected)
                    continue;
                run.add(s.text(0), t.name, keyTail(s, 0, n), QString::fromLatin1(parts[i].column),
                        QStringLiteral("%1“%2”与行政区划代码 %3 的“%4”不符")
                            .arg(QString::fromUtf8(parts[i].caption), stored, s.text(n), expected));
            }
        }
    }
}

}  // namespace audit
