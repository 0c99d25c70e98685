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

struct sqlite3_stmt;

namespace survey {
struct Table;
}

namespace audit {

class AuditRun;
struct Rule;

// One row of a survey table as a rule's check sees it: its columns are the
// ones the check asked for, by position. The pass reads the engine's values
// as they are stored, so a check that judges a value from its storage class
// and bytes builds no QVariant for it.
class TableRow {
  public:
    TableRow(const survey::Table& table, sqlite3_stmt* s, int keyCount) : table_(table), s_(s), keyCount_(keyCount) {}

    const survey::Table& table() const { return table_; }
    QString code() const;     // qyzzjgdm
    QStringList key() const;  // the key parts after qyzzjgdm
    QVariant value(int i) const;
    QString text(int i) const;  // as the database gives it as text
    // The value as stored; its bytes are valid while the check runs.
    survey::StoredValue stored(int i) const;
    // Counts the rows of the table, so a check can reuse what another check
    // worked out for the same row.
    quint64 serial() const { return serial_; }

    // The statement's columns of the check about to be handed the row.
    void use(const QVector<int>& columns) { at_ = &columns; }
    void nextRow() { ++serial_; }

  private:
    survey::StoredValue column(int col) const;

    const survey::Table& table_;
    sqlite3_stmt* s_;
    int keyCount_;
    const QVector<int>* at_ = nullptr;
    quint64 serial_ = 0;
};

// The rows of `table` (empty: of every survey table that has all of
// `columns`) with `columns` (empty: every column of the table, in order).
struct RowCheck {
    QString table;
    QStringList columns;
    void (*check)(AuditRun& run, const TableRow& row);
};

// One pass over each table that any of `rules` reads row by row, every
// check handed each row of the scope.
void passRows(AuditRun& run, const QList<const Rule*>& rules);

// The run function of a rule made of row checks: its rows read for it alone.
void readOwnRows(AuditRun& run);

}  // namespace audit
