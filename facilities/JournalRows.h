#pragma once
// The rows behind the import journal: an enterprise's rows copied into the
// journal and read back (from the survey tables or the copies) to compare,
// fingerprint and restore them. Used by the journal and its undo only.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "facilities/ImportJournal.h"

namespace db {
class Connection;
}
namespace survey {
struct Table;
}

namespace facilities {

enum class RowSource { Live, Journal };

struct StoredRow {
    qint64 rowid = 0;
    QVariantList values;  // in the order of the table's columnNames()
};

struct TableRows {
    const survey::Table* table = nullptr;
    QList<StoredRow> rows;  // in row-number order
};

// Every row of one enterprise in the six tables.
struct EnterpriseRows {
    QString name;            // qymc of its enterprise row
    QList<TableRows> tables;  // in the order of survey::tables()
    RowCounts counts() const;  // tables with rows only
    // A fingerprint of what the rows hold (value types included), whatever
    // their row numbers and order.
    QString digest() const;
};

// What an enterprise's rows are now, without reading them into values:
// its name, rows per table and fingerprint (EnterpriseRows::digest() of the
// same rows).
struct StoredState {
    QString name;
    RowCounts counts;
    QString digest;
};
StoredState storedState(db::Connection& c, const QString& code);

// Copies the stored rows of enterprise `code` into the journal copies of
// entry `id`; the number of rows copied.
int copyEnterpriseRows(db::Connection& c, qint64 id, const QString& code);
// Forgets the copies of enterprise `code` in entry `id`.
void dropEnterpriseCopy(db::Connection& c, qint64 id, const QString& code);

EnterpriseRows readEnterprise(db::Connection& c, RowSource source, qint64 id, const QString& code);

// Rows matched by their keys: fields that differ, rows only after (added)
// and only before (removed).
QList<FieldChange> compareRows(const EnterpriseRows& before, const EnterpriseRows& after);

// Replaces every row of enterprise `code` by the copies entry `id` kept.
void restoreEnterprise(db::Connection& c, qint64 id, const QString& code);
// Removes every row of enterprise `code`.
void removeEnterpriseRows(db::Connection& c, const QString& code);

// Where below the entry's photo folder a replaced photo file is kept.
QString keptPhotoName(const QString& storedPath);

// Deletes entry `id` and everything it keeps in the database.
void deleteEntry(db::Connection& c, qint64 id);
// Deletes the entries beyond the newest `keep`.
void dropOldEntries(db::Connection& c, int keep);

}  // namespace facilities
