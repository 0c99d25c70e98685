// R03 and R06: stored values judged one by one, as the editors judge what
// is typed.
#include <cmath>

#include "audit/AuditRun.h"
#include "audit/RuleSql.h"
#include "audit/Rules.h"
#include "db/Connection.h"
#include "survey/Record.h"
#include "survey/Tables.h"
#include "survey/ValueCheck.h"

namespace audit {

namespace {

bool isBlank(const QVariant& v) { return v.isNull() || (!survey::isNumeric(v) && v.toString().trimmed().isEmpty()); }

// The checker the imports use, column by column, and the description's
// required columns: an editor refuses to save either.
void checkTable(AuditRun& run, const survey::Table& t) {
    const int n = keyCount(t);
    const QList<survey::Column>& columns = t.columns;
    QStringList names;
    for (const survey::Column& c : columns)
        names << c.name;
    db::Statement s = run.db().prepare(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
            .arg(keySelect(t), names.join(QStringLiteral(", ")), t.name, run.inScope(QStringLiteral("qyzzjgdm"))));
    while (s.next()) {
        const QString code = s.text(0);
        if (!run.covers(code))
            continue;
        for (int i = 0; i < columns.size(); ++i) {
            const survey::Column& column = columns[i];
            const QVariant value = s.value(n + i);
            QString message;
            if (!column.required.isEmpty() && isBlank(value))
                message = QStringLiteral("必填项“%1”为空").arg(column.standaloneCaption());
            else if (const QString problem = survey::valueProblem(column, value); !problem.isEmpty())
                message = QStringLiteral("%1：%2").arg(column.standaloneCaption(), problem);
            if (!message.isEmpty())
                run.add(code, t.name, keyTail(s, 0, n), column.name, message);
        }
    }
}

}  // namespace

void findRefusedValues(AuditRun& run) {
    for (const survey::Table& t : survey::tables())
        checkTable(run, t);
}

constexpr int kFirstYear = 1900;

void findImpossibleYears(AuditRun& run) {
    const int thisYear = run.currentYear();
    for (const survey::Table& t : survey::tables()) {
        if (!t.has(QStringLiteral("jsnd")))
            continue;
        const int n = keyCount(t);
        db::Statement s = run.db().prepare(
            QStringLiteral("SELECT %1, jsnd FROM %2 WHERE jsnd IS NOT NULL AND (jsnd > ? OR jsnd < ?) AND %3")
                .arg(keySelect(t), t.name, run.inScope(QStringLiteral("qyzzjgdm"))));
        s.bindAll({thisYear, kFirstYear});
        while (s.next()) {
            const std::optional<double> year = decimalValue(s.text(n));
            if (!year || *year != std::floor(*year) || (*year <= thisYear && *year >= kFirstYear))
                continue;  // not a whole number: the value checks say so
            run.add(s.text(0), t.name, keyTail(s, 0, n), QStringLiteral("jsnd"),
                    *year > thisYear ? QStringLiteral("建设年份 %1 晚于当年（%2）").arg(s.text(n)).arg(thisYear)
                                     : QStringLiteral("建设年份 %1 早于1900年").arg(s.text(n)));
        }
    }
}

}  // namespace audit
