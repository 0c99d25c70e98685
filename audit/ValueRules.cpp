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

// A number, or a text with a visible ASCII character or a Chinese one
// (UTF-8 E4..E9 starts nothing but CJK ideographs; even in broken UTF-8 it
// reads as no space): surely not blank. Anything else is left to isBlank,
// which trims as the editors do.
bool surelyGiven(const survey::StoredValue& v) {
    switch (v.storage) {
        case survey::StoredValue::Integer:
        case survey::StoredValue::Real:
            return true;
        case survey::StoredValue::Text:
            for (const char c : v.bytes) {
                const auto b = static_cast<unsigned char>(c);
                if ((b > ' ' && b < 0x7f) || (b >= 0xE4 && b <= 0xE9))
                    return true;
            }
            return false;
        default:
            return false;
    }
}

// What the editors would accept, told from the value as stored; the few
// values this cannot tell go through the full checks below.
bool surelyAccepted(const survey::Column& column, const survey::StoredValue& v) {
    return (column.required.isEmpty() || surelyGiven(v)) && survey::surelyFine(column, v);
}

}  // namespace

// The checker the imports use, column by column, and the description's
// required columns: an editor refuses to save either.
void checkRefusedValues(AuditRun& run, const TableRow& row) {
    const QList<survey::Column>& columns = row.table().columns;
    for (int i = 0; i < columns.size(); ++i) {
        const survey::Column& column = columns[i];
        if (surelyAccepted(column, row.stored(i)))
            continue;
        const QVariant value = row.value(i);
        QString message;
        if (!column.required.isEmpty() && isBlank(value))
            message = QStringLiteral("必填项“%1”为空").arg(column.standaloneCaption());
        else if (const QString problem = survey::valueProblem(column, value); !problem.isEmpty())
            message = QStringLiteral("%1：%2").arg(column.standaloneCaption(), problem);
        if (!message.isEmpty())
            run.add(row.code(), row.table().name, row.key(), column.name, message);
    }
}

constexpr int kFirstYear = 1900;

// A whole year after this one or before 1900; a year that is no whole
// number is left to the value checks.
void checkImpossibleYear(AuditRun& run, const TableRow& row) {
    const QVariant value = row.value(0);
    if (value.isNull())
        return;
    const int thisYear = run.currentYear();
    // Numbers as they are; text read as the editors read it.
    const std::optional<double> year =
        survey::isNumeric(value) ? std::optional<double>(value.toDouble()) : decimalValue(value.toString());
    if (!year || *year != std::floor(*year) || (*year <= thisYear && *year >= kFirstYear))
        return;
    const QString text = row.text(0);
    run.add(row.code(), row.table().name, row.key(), QStringLiteral("jsnd"),
            *year > thisYear ? QStringLiteral("建设年份 %1 晚于当年（%2）").arg(text).arg(thisYear)
                             : QStringLiteral("建设年份 %1 早于1900年").arg(text));
}

}  // namespace audit
