/*
 * Runs the row-by-row rules over a single read of each survey table. For each table, passTable
 * collects the checks that apply and selects the key columns followed by each wanted column once.
 * It feeds the rows in batches from RowReader to one reused TableRow. Before each check, use()
 * points the row at that check's statement positions. Once every table is read, each rule's finish
 * runs. TableRow works out the row key at most once per row, tracked by the row's serial.
 */
#include "audit/RulePass.h"

#include <sqlite3.h>

#include "audit/AuditRun.h"
#include "audit/RowReader.h"
#include "audit/RuleSql.h"
#include "audit/Rules.h"
#include "db/Connection.h"
#include "survey/Tables.h"

namespace audit {

survey::StoredValue TableRow::column(int col) const { return batch_->value(row_, col); }

QString TableRow::keyText(int part) const {
    // Parts past the key count read as a null QString.
    return part < keyCount_ ? db::valueText(column(part).toVariant()) : QString();
}

QString TableRow::code() const { return keyText(0); }

QStringList TableRow::key() const {
    QStringList key;
    // Part 0 is qyzzjgdm, which code() gives.
    for (int i = 1; i < keyCount_; ++i)
        key << keyText(i);
    return key;
}

// i is the check's own column index, mapped through use() to the statement position, so use() must
// have run for this check.
QVariant TableRow::value(int i) const { return column(at_->at(i)).toVariant(); }

QString TableRow::text(int i) const { return db::valueText(value(i)); }

survey::StoredValue TableRow::stored(int i) const { return column(at_->at(i)); }

bool TableRow::readsEmpty(int i) const {
    const survey::StoredValue v = stored(i);
    // An integer 0 or a real is not empty here; only NULL and zero-length text or blobs are.
    return v.storage == survey::StoredValue::Null ||
           ((v.storage == survey::StoredValue::Text || v.storage == survey::StoredValue::Blob) && v.bytes.isEmpty());
}

const RowKey& TableRow::rowKey() const {
    // serial_ is at least 1 once a row is given, so the initial keySerial_ of 0 never matches.
    if (keySerial_ == serial_)
        return key_;
    keySerial_ = serial_;
    RowKey& k = key_;
    k.folded.resize(0);  // keeps its capacity
    k.exact.resize(0);
    // Only the first 8 parts are kept, as the end arrays hold 8.
    k.parts = std::min(keyCount_, 8);
    k.firstNull = -1;
    k.plain = true;
    for (int i = 0; i < k.parts; ++i) {
        if (i > 0) {
            // The separator is added even before NULL or unplain parts, so the part ends stay
            // aligned. For ("AB", NULL, "c"), folded is "ab", 1F, 1F, "c" and foldedEnd is {2, 3,
            // 5}.
            k.folded += char(0x1f);
            k.exact += char(0x1f);
        }
        const survey::StoredValue v = column(i);
        if (v.storage == survey::StoredValue::Null) {
            if (k.firstNull < 0)
                k.firstNull = i;
        } else if (v.storage != survey::StoredValue::Text || v.bytes.contains(char(0x1f))) {
            k.plain = false;
        } else {
            const qsizetype from = k.folded.size();
            k.folded += v.bytes;
            k.exact += v.bytes;
            // Only ASCII letters are folded, as COLLATE NOCASE does.
            for (char* c = k.folded.data() + from; c != k.folded.data() + k.folded.size(); ++c)
                if (*c >= 'A' && *c <= 'Z')
                    *c = char(*c + ('a' - 'A'));
        }
        k.foldedEnd[i] = int(k.folded.size());
        k.exactEnd[i] = int(k.exact.size());
    }
    return k;
}

namespace {

// A statement of the pass, read through the engine's own interface so that
// values can be judged as stored (RowReader steps it).
class PassStatement {
  public:
    PassStatement(db::Connection& c, const QString& sql) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(c.handle(), text.constData(), int(text.size()), &s_, nullptr) != SQLITE_OK) {
            // The message is read before finalizing the half-made statement.
            const QString message = QString::fromUtf8(sqlite3_errmsg(c.handle()));
            sqlite3_finalize(s_);
            throw db::Error(message + QStringLiteral(" (") + sql + QLatin1Char(')'));
        }
    }
    ~PassStatement() { sqlite3_finalize(s_); }
    PassStatement(const PassStatement&) = delete;
    PassStatement& operator=(const PassStatement&) = delete;

    sqlite3_stmt* handle() const { return s_; }

  private:
    sqlite3_stmt* s_ = nullptr;
};

struct Bound {
    const Rule* rule;
    const RowCheck* check;
    QVector<int> columns;  // positions in the statement
};

bool applies(const RowCheck& check, const survey::Table& t) {
    // A check naming a table applies to it alone. Otherwise it applies to every table that has all
    // of its columns, which is every table when it names none.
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

void passTable(AuditRun& run, const survey::Table& t, int tableIndex, const QList<const Rule*>& rules) {
    const int n = keyCount(t);
    // Each column is selected once and shared. With 3 key columns, check A asking (x, y) and check
    // B asking (y, z) select x, y, z, giving A {3, 4} and B {4, 5}.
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
    // A table that no check reads is not queried.
    if (bound.isEmpty())
        return;
    PassStatement s(run.db(), QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                                  .arg(keySelect(t), selected.join(QStringLiteral(", ")), t.name,
                                       run.inScope(QStringLiteral("qyzzjgdm"))));
    TableRow row(t, n);
    run.lastRowPosition() = {};  // row serials start again
    // The reader is declared after the statement, so it is destroyed first, stopping its thread
    // before the statement is finalized.
    RowReader reader(s.handle(), n + int(selected.size()));
    AuditProgress* progress = run.progress();
    if (progress) {
        progress->table = tableIndex;
        progress->rows = 0;
    }
    while (const RowBatch* batch = reader.next()) {
        // Stopping is checked once per batch, not per row.
        run.checkStop();
        if (progress)
            progress->rows.fetch_add(batch->rows(), std::memory_order_relaxed);
        for (int r = 0; r < batch->rows(); ++r) {
            row.nextRow(batch, r);
            // Outside the audited enterprises, only the everyRow checks see the row.
            const bool covered = run.members().coversUnowned || run.covers(row.code());
            for (const Bound& b : bound) {
                if (!covered && !b.check->everyRow)
                    continue;
                // The rule is begun before each of its checks, so what the check reports goes to
                // that rule.
                run.begin(*b.rule);
                row.use(b.columns);
                b.check->check(run, row);
            }
        }
    }
}

}  // namespace

void passRows(AuditRun& run, const QList<const Rule*>& rules) {
    const QList<survey::Table>& tables = survey::tables();
    for (int i = 0; i < tables.size(); ++i) {
        passTable(run, tables[i], i, rules);
        if (run.progress())
            ++run.progress()->tablesRead;
    }
    // The finish functions run only after every table is read, in the rules' order.
    for (const Rule* rule : rules)
        if (rule->finish) {
            run.checkStop();
            run.begin(*rule);
            rule->finish(run);
        }
}

void readOwnRows(AuditRun& run) {
    const Rule* rule = run.currentRule();
    passRows(run, {rule});
    run.begin(*rule);
}

}  // namespace audit
