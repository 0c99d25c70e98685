#include "audit/RulePass.h"

#include "audit/AuditRun.h"
#include "audit/RuleSql.h"
#include "audit/Rules.h"
#include "db/Connection.h"
#include "survey/Tables.h"

namespace audit {

QString TableRow::code() const { return s_.text(0); }

QStringList TableRow::key() const { return keyTail(s_, 0, keyCount_); }

QVariant TableRow::value(int i) const { return s_.value(at_->at(i)); }

QString TableRow::text(int i) const { return s_.text(at_->at(i)); }

namespace {

struct Bound {
    const Rule* rule;
    const RowCheck* check;
    QVector<int> columns;  // positions in the statement
};

bool applies(const RowCheck& check, const survey::Table& t) {
    if (!check.table.isEmpty())
        return check.table == t.name;
    for (const QString& c : check.columns)
        if (!t.has(c))
            return false;
    return true;
}

QStringList columnsOf(const RowCheck& check, const survey::Table& t) {
    if (!check.columns.isEmpty())
        return check.columns;
    QStringList all;
    for (const survey::Column& c : t.columns)
        all << c.name;
    return all;
}

void passTable(AuditRun& run, const survey::Table& t, const QList<const Rule*>& rules) {
    const int n = keyCount(t);
    QStringList selected;  // after the key
    QList<Bound> bound;
    for (const Rule* rule : rules)
        for (const RowCheck& check : rule->rows) {
            if (!applies(check, t))
                continue;
            Bound b{rule, &check, {}};
            for (const QString& c : columnsOf(check, t)) {
                qsizetype at = selected.indexOf(c);
                if (at < 0) {
                    at = selected.size();
                    selected << c;
                }
                b.columns << n + int(at);
            }
            bound << b;
        }
    if (bound.isEmpty())
        return;
    db::Statement s = run.db().prepare(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
            .arg(keySelect(t), selected.join(QStringLiteral(", ")), t.name, run.inScope(QStringLiteral("qyzzjgdm"))));
    TableRow row(t, s, n);
    while (s.next()) {
        if (!run.covers(s.text(0)))
            continue;
        for (const Bound& b : bound) {
            run.begin(*b.rule);
            row.use(b.columns);
            b.check->check(run, row);
        }
    }
}

}  // namespace

void passRows(AuditRun& run, const QList<const Rule*>& rules) {
    for (const survey::Table& t : survey::tables())
        passTable(run, t, rules);
}

void readOwnRows(AuditRun& run) {
    const Rule* rule = run.currentRule();
    passRows(run, {rule});
    run.begin(*rule);
}

}  // namespace audit
