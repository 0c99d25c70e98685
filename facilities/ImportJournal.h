#pragma once
// The import journal: every import (a report package, a data workbook)
// records, in the same transaction as its rows, when it ran, which files it
// read, who ran it and what it did to each enterprise, and keeps the rows
// it replaced or removed exactly as they were (row numbers included), so
// that the office can see what changed field by field and take the import
// back. Photo files an import replaces are kept beside the journal while
// an entry names them.
//
// The journal holds former states only: the rows as they are now are in the
// survey tables, and an enterprise an import left exactly as it was keeps
// no copy. It keeps the newest imports only (conf.ini), and a package made
// from the database never carries it.
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Connection;
}

namespace facilities {

struct ImportedPhoto;

// What an import did to one enterprise.
enum class JournalOutcome {
    Added,      // new to the database
    Replaced,   // stored before; its rows now are the import's
    Unchanged,  // written, but every row came out exactly as it was
    Kept,       // stored and left as it was (the office chose to keep it)
    Skipped,    // carried but not taken (another package of the run has a newer copy)
};
// "新增", "覆盖", "未变", "保留", "跳过".
QString outcomeCaption(JournalOutcome outcome);
// "added", "replaced", "unchanged", "kept", "skipped": the word scripts read.
QString outcomeWord(JournalOutcome outcome);

// One difference between an enterprise's rows before and after an import.
struct FieldChange {
    enum class Kind { Changed, RowAdded, RowRemoved };
    Kind kind = Kind::Changed;
    QString table;   // tz_cangfang
    QString rowKey;  // "库区 002 仓房 003"; "企业" for the enterprise row
    QString column;  // the changed column (Changed only)
    QVariant before;
    QVariant after;
    // "库区 002 仓房 003 实际仓容 7700 → 5900", "新增 库区 002 仓房 004",
    // "删除 库区 002 仓房 005", captions from the table description.
    QString text() const;
    // "kind table key column before after", tab-separated, for scripts.
    QString line() const;
};

using RowCounts = QList<QPair<QString, int>>;
// "tz_qiye:1,tz_kudian:3": rows per table as the journal stores them and the
// commands print them.
QString countsText(const RowCounts& counts);

struct EnterpriseChange {
    QString code;
    QString name;
    JournalOutcome outcome = JournalOutcome::Added;
    RowCounts rows;     // its rows per table after the import (added, replaced)
    RowCounts removed;  // its rows per table before it (replaced)
    int fields = 0;     // fields changed in rows found both before and after
    int rowsAdded = 0;
    int rowsRemoved = 0;
    QList<FieldChange> changes;  // replaced enterprises; empty for the others
    QString digest;              // of its rows after the import: later changes show against it
    // "改动 3 项，新增 1 行，删除 0 行" or empty when there is nothing to say.
    QString summary() const;
};

// The changes of one enterprise as the journal stores them, and back
// (what cannot be read back is left out).
QByteArray packChanges(const QList<FieldChange>& changes);
QList<FieldChange> unpackChanges(const QByteArray& packed);

struct JournalFile {
    QString name;  // file name without its folder
    qint64 size = 0;
    QString sha256;  // lower-case hexadecimal
};

// What the caller knows about the import it journals.
struct JournalSettings {
    int keep = 50;      // imports the journal keeps; 0 keeps none
    QString kind;       // "数据包" or "数据表格"
    QString user;       // who ran it; empty: the account of the process
    QStringList files;  // the files read, full paths
};

// One import as the journal keeps it.
struct JournalEntry {
    qint64 id = 0;
    QString imported;  // "yyyy-MM-dd HH:mm:ss"
    QString kind;
    QString user;
    QList<JournalFile> files;
    QList<EnterpriseChange> enterprises;  // the changes themselves only from journalEntry()
};

// The journal of one import batch, inside its transaction. Before the
// batch first writes any row of an enterprise it copies that enterprise's
// stored rows; at the commit it works out what changed and writes the entry.
class ImportJournal {
  public:
    explicit ImportJournal(db::Connection& c);

    // Before the first row is written. `preview`: the batch is a dry run
    // whose changes are wanted even when no journal is kept.
    void configure(const JournalSettings& settings, bool preview);

    // The enterprise `code` is about to be written: its stored rows are
    // copied, once per batch.
    void beforeChange(const QString& code);
    // An enterprise the import carried but left alone (Kept, Skipped).
    void note(const QString& code, const QString& name, JournalOutcome outcome);

    // What the batch did to each enterprise it wrote or noted, in the order
    // it met them; inside the transaction, before the commit.
    QList<EnterpriseChange> changes();

    // Writes the entry of these changes and the photo files the commit will
    // replace, and drops the oldest entries beyond the bound. Returns the
    // entry's number (0 when no journal is kept); keepFolder() then names
    // where the replaced photo files go.
    qint64 write(const QList<EnterpriseChange>& changes, const QList<ImportedPhoto>& photos,
                 const QString& programFolder);
    QString keepFolder() const { return keepFolder_; }

  private:
    bool active() const { return preview_ || settings_.keep > 0; }
    void ensureEntry();

    db::Connection& c_;
    JournalSettings settings_;
    bool preview_ = false;
    qint64 id_ = 0;
    QStringList order_;      // codes in the order met
    QSet<QString> copied_;   // upper-case codes whose rows are copied
    QSet<QString> hadRows_;  // upper-case codes stored before the import
    QList<EnterpriseChange> notes_;
    QString keepFolder_;
};

// The folder (below the program folder) where the journal keeps replaced photo files.
QString journalPhotoRoot(const QString& programFolder);

// Removes the kept photo folders no journal entry names any more.
void sweepJournalPhotos(db::Connection& c, const QString& programFolder);

// Empties every journal table of the database `c`, overwriting what the
// rows held (a report package made from a copy of the database must not
// carry the office's former rows).
void clearJournal(db::Connection& c);

}  // namespace facilities
