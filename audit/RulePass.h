#pragma once
// The rules that judge rows one at a time share one read of each table:
// each such rule describes the rows it needs (RowCheck) and is handed them
// by a single pass, instead of every rule scanning the same 600,000
// warehouses on its own.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "survey/ValueCheck.h"

namespace survey {
struct Table;
}

namespace audit {

class AuditRun;
class RowBatch;
struct Rule;

// A row's key as the key columns compare it (COLLATE NOCASE: ASCII letters
// without regard to case), parts joined by U+001F, worked out once per row
// for every rule that matches rows to their owners.
struct RowKey {
    QByteArray folded;  // ASCII letters in lower case
    QByteArray exact;   // as stored
    int parts = 0;
    int foldedEnd[8] = {};  // where part i ends in `folded`
    int exactEnd[8] = {};
    int firstNull = -1;  // the first NULL part, which equals nothing
    bool plain = true;   // false: a part that is no plain text; only SQL can compare it

    // The first `n` parts; valid while the row is read (copy to keep).
    QByteArray foldedPrefix(int n) const { return QByteArray::fromRawData(folded.constData(), foldedEnd[n - 1]); }
    QByteArray exactPrefix(int n) const { return QByteArray::fromRawData(exact.constData(), exactEnd[n - 1]); }
    bool hasNull(int n) const { return firstNull >= 0 && firstNull < n; }
};

// One row of a survey table as a rule's check sees it: its columns are the
// ones the check asked for, by position. The pass reads the engine's values
// as they are stored, so a check that judges a value from its storage class
// and bytes builds no QVariant for it.
class TableRow {
  public:
    TableRow(const survey::Table& table, int keyCount) : table_(table), keyCount_(keyCount) {}

    const survey::Table& table() const { return table_; }
    QString code() const;             // qyzzjgdm
    QStringList key() const;          // the key parts after qyzzjgdm
    QString keyText(int part) const;  // one key part (0: qyzzjgdm) as text
    QVariant value(int i) const;
    QString text(int i) const;     // as the database gives it as text
    bool readsEmpty(int i) const;  // text(i) is empty (NULL reads so too)
    // The value as stored; its bytes are valid while the check runs.
    survey::StoredValue stored(int i) const;
    // Key part `part` (0: qyzzjgdm) as stored, of `keyCount()`.
    survey::StoredValue keyPart(int part) const { return column(part); }
    int keyCount() const { return keyCount_; }
    const RowKey& rowKey() const;
    // Counts the rows of the table, so a check can reuse what another check
    // worked out for the same row.
    quint64 serial() const { return serial_; }

    // The statement's columns of the check about to be handed the row.
    void use(const QVector<int>& columns) { at_ = &columns; }
    // The next row, row `row` of `batch`.
    void nextRow(const RowBatch* batch, int row) {
        batch_ = batch;
        row_ = row;
        ++serial_;
    }

  private:
    survey::StoredValue column(int col) const;

    const survey::Table& table_;
    const RowBatch* batch_ = nullptr;
    int row_ = 0;
    int keyCount_;
    const QVector<int>* at_ = nullptr;
    quint64 serial_ = 0;
    mutable RowKey key_;
    mutable quint64 keySerial_ = 0;  // the row key_ was worked out for (serials start at 1)
};

// The rows of `table` (empty: of every survey table that has all of
// `columns`) with `columns` (empty: every column of the table, in order).
// A check is handed the rows of the audited enterprises; with `everyRow`
// every row the scope's statement reads (rules about how rows hang
// together judge an enterprise's rows by rows the database matches without
// regard to case).
struct RowCheck {
    QString table;
    QStringList columns;
    void (*check)(AuditRun& run, const TableRow& row);
    bool everyRow = false;
};

// One pass over each table that any of `rules` reads row by row, every
// check handed each row of the scope; then each rule's finish, in order.
void passRows(AuditRun& run, const QList<const Rule*>& rules);

// The run function of a rule made of row checks: its rows read for it alone.
void readOwnRows(AuditRun& run);

}  // namespace audit
