/*
 * Reads the import journal and takes one import back. journalEntries and journalEntry load journal
 * rows into JournalEntry values, and readDetails adds each entry's files and enterprises.
 * changedSince compares each written enterprise's fingerprint today with the one the journal
 * recorded. undoImport is refused on any difference. Otherwise, in one transaction, it removes
 * added enterprises, restores replaced ones from the journal copies, resets the table sequences
 * and deletes the entry. Only after the commit are photo files moved back or removed, so a failed
 * transaction leaves every file as it was.
 */
#include "facilities/JournalHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include "db/Connection.h"
#include "facilities/JournalRows.h"
#include "facilities/PhotoFiles.h"
#include "fields/Photo.h"
#include "survey/JournalSchema.h"
#include "survey/Tables.h"

namespace facilities {

namespace {

// A word no outcome spells falls back to Skipped, so an unknown value never counts as a write.
JournalOutcome outcomeOf(const QString& word) {
    for (JournalOutcome o : {JournalOutcome::Added, JournalOutcome::Replaced, JournalOutcome::Unchanged,
                             JournalOutcome::Kept, JournalOutcome::Skipped})
        if (outcomeWord(o) == word)
            return o;
    return JournalOutcome::Skipped;
}

// Parses "name:count" pairs joined by commas: "a:2,b:5" gives {a,2},{b,5}. A part without a colon
// gets count 0.
RowCounts countsOf(const QString& text) {
    RowCounts counts;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
        counts.append({part.section(u':', 0, 0), part.section(u':', 1).toInt()});
    return counts;
}

// Only these two outcomes changed stored rows, so only they are checked for later changes and
// undone.
bool wrote(const EnterpriseChange& e) {
    return e.outcome == JournalOutcome::Added || e.outcome == JournalOutcome::Replaced;
}

// Ordering by rowid keeps files and enterprises in the order they were recorded. The packed field
// changes are unpacked only when withChanges is set, which the list view skips.
void readDetails(db::Connection& c, JournalEntry& entry, bool withChanges) {
    for (const db::Row& r : c.query(
             QStringLiteral("SELECT name, size, sha256 FROM import_journal_file WHERE journal_id = ? ORDER BY rowid"),
             {entry.id}))
        entry.files.append({r.text(0), r.integer("size"), r.text(2)});
    for (const db::Row& r : c.query(QStringLiteral("SELECT qyzzjgdm, qymc, outcome, rows, removed, fields, rows_added, "
                                                   "rows_removed, digest, changes FROM import_journal_enterprise WHERE "
                                                   "journal_id = ? ORDER BY rowid"),
                                    {entry.id})) {
        EnterpriseChange e;
        e.code = r.text(0);
        e.name = r.text(1);
        e.outcome = outcomeOf(r.text(2));
        e.rows = countsOf(r.text(3));
        e.removed = countsOf(r.text(4));
        e.fields = int(r.integer("fields"));
        e.rowsAdded = int(r.integer("rows_added"));
        e.rowsRemoved = int(r.integer("rows_removed"));
        e.digest = r.text(8);
        if (withChanges)
            e.changes = unpackChanges(r.value(9).toByteArray());
        entry.enterprises << e;
    }
}

QString named(const EnterpriseChange& e) { return e.name.isEmpty() ? e.code : e.code + u' ' + e.name; }

// Sets the engine's sequence of each table with a row number back to where
// it stood before the import, or to the highest number still in use.
void restoreSequences(db::Connection& c, const QString& before) {
    // `before` holds "table=seq" pairs joined by semicolons, as recorded when the import began.
    QHash<QString, qint64> was;
    for (const QString& part : before.split(u';', Qt::SkipEmptyParts))
        was.insert(part.section(u'=', 0, 0), part.section(u'=', 1).toLongLong());
    for (const survey::Table& t : survey::tables()) {
        // Only tables whose ID column is a row number have an engine sequence to restore.
        if (!t.has(QStringLiteral("ID")) || t.column(QStringLiteral("ID")).kind != survey::Kind::RowId)
            continue;
        const QVariant highest = c.scalar(QStringLiteral("SELECT MAX(ID) FROM %1").arg(t.name));
        // Changed in place: the engine's own rows keep their order.
        const bool present =
            !c.scalar(QStringLiteral("SELECT 1 FROM sqlite_sequence WHERE name = ?"), {t.name}).isNull();
        // A table that had no sequence before and has no rows now loses its sequence entry, as if
        // the import never ran.
        if (!was.contains(t.name) && highest.isNull()) {
            if (present)
                c.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {t.name});
            continue;
        }
        // Example: the sequence stood at 10 before, and the highest ID still in use is 7. The
        // sequence goes back to 10, so later rows never reuse an ID that existed before the
        // import.
        const qint64 seq = std::max(was.value(t.name, 0), highest.toLongLong());
        c.exec(present ? QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?")
                       : QStringLiteral("INSERT INTO sqlite_sequence (seq, name) VALUES (?, ?)"),
               {seq, t.name});
    }
}

// One photo the import touched: `kept` is set when the import replaced an existing file and saved
// the old one.
struct JournalPhoto {
    QString path;  // stored relative path
    QString kept;  // below the entry's folder; empty when the import brought a new file
};

// Puts each photo file the import replaced back; the removed ones the caller removes.
QStringList putPhotosBack(const QString& programFolder, const QString& folder, const QList<JournalPhoto>& photos) {
    // The stored paths whose old file could not be moved back; the caller reports them.
    QStringList unplaced;
    const QString keptRoot = journalPhotoRoot(programFolder) + folder + u'/';
    for (const JournalPhoto& p : photos) {
        // Photos the import brought have nothing to put back. An empty folder means the entry's
        // folder name was rejected, so nothing is moved.
        if (p.kept.isEmpty() || folder.isEmpty() || programFolder.isEmpty())
            continue;
        const QString target = fields::storedPhotoFile(programFolder, p.path);
        // Where the commit put it, from the path itself: the stored path is
        // checked to lie below upload/images, so this lies below the entry's folder.
        const QString kept = keptRoot + keptPhotoName(p.path);
        if (target.isEmpty() || !QFileInfo::exists(kept)) {
            unplaced << p.path;
            continue;
        }
        // The target's folder may have been removed when it emptied, so it is created again before
        // the move.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // The file is removed first because QFile::rename does not overwrite an existing file.
        QFile::remove(target);
        if (!QFile::rename(kept, target))
            unplaced << p.path;
    }
    return unplaced;
}

}  // namespace

// Each entry costs two more queries for its files and enterprises; field changes are left out to
// keep the list cheap.
QList<JournalEntry> journalEntries(db::Connection& c) {
    // Called before any query on the journal tables.
    survey::upgradeJournalTables(c);
    QList<JournalEntry> entries;
    for (const db::Row& r :
         c.query(QStringLiteral("SELECT id, imported, kind, user FROM import_journal ORDER BY id DESC"))) {
        JournalEntry e;
        e.id = r.value(0).toLongLong();
        e.imported = r.text(1);
        e.kind = r.text(2);
        e.user = r.text(3);
        readDetails(c, e, false);
        entries << e;
    }
    return entries;
}

// Unlike journalEntries, this loads each enterprise's field changes, which undo and the detail
// view need.
std::optional<JournalEntry> journalEntry(db::Connection& c, qint64 id) {
    survey::upgradeJournalTables(c);
    const QList<db::Row> rows =
        c.query(QStringLiteral("SELECT id, imported, kind, user FROM import_journal WHERE id = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    JournalEntry e;
    e.id = id;
    e.imported = rows.first().text(1);
    e.kind = rows.first().text(2);
    e.user = rows.first().text(3);
    readDetails(c, e, true);
    return e;
}

// An enterprise counts as changed when its current fingerprint differs from the one recorded after
// the import. For example, an enterprise added by import 5 and replaced by import 8 is listed with
// 8, the smallest later import that wrote it. With no later import, it is listed as edited after
// the import.
QStringList changedSince(db::Connection& c, qint64 id) {
    const std::optional<JournalEntry> entry = journalEntry(c, id);
    QStringList changed;
    if (!entry)
        return changed;
    for (const EnterpriseChange& e : entry->enterprises) {
        if (!wrote(e) || storedState(c, e.code).digest == e.digest)
            continue;
        const QVariant later = c.scalar(QStringLiteral("SELECT MIN(journal_id) FROM import_journal_enterprise WHERE "
                                                       "journal_id > ? AND qyzzjgdm = ? AND outcome IN ('added', "
                                                       "'replaced')"),
                                        {id, e.code});
        changed << named(e) + (later.isNull() ? QStringLiteral("（导入之后又修改过）")
                                              : QStringLiteral("（第 %1 次导入又改动了它）").arg(later.toLongLong()));
    }
    return changed;
}

// Both checks run before anything is written, so a refusal leaves the database and the files
// untouched.
UndoResult undoImport(db::Connection& c, const QString& programFolder, qint64 id) {
    const std::optional<JournalEntry> entry = journalEntry(c, id);
    if (!entry)
        throw UndoRefused(QStringLiteral("导入记录中没有第 %1 次导入（只保留最近的导入）").arg(id));
    const QStringList changed = changedSince(c, id);
    if (!changed.isEmpty())
        throw UndoRefused(QStringLiteral("第 %1 次导入（%2）之后，下列企业又有改动，不能撤销：\n%3\n请先撤销之后的导入，"
                                         "或不再撤销这次导入。")
                              .arg(id)
                              .arg(entry->imported, changed.join(u'\n')),
                          changed);
    // The folder and sequences are read now because deleteEntry removes the header row inside the
    // transaction.
    const QList<db::Row> head =
        c.query(QStringLiteral("SELECT folder, sequences FROM import_journal WHERE id = ?"), {id});
    // The folder name comes from the database file: only the form the journal writes is trusted.
    QString folder = head.value(0).text(0);
    // Only the "digits-digits" form is kept. Any other value is cleared, so no kept photo is moved
    // and no folder is removed.
    if (!QRegularExpression(QStringLiteral("^[0-9]+-[0-9]+$")).match(folder).hasMatch())
        folder.clear();
    // The photo rows are read before the transaction deletes them with the entry.
    QList<JournalPhoto> photos;
    for (const db::Row& r :
         c.query(QStringLiteral("SELECT path, kept FROM import_journal_photo WHERE journal_id = ? ORDER BY rowid"), {id}))
        photos.append({r.text(0), r.text(1)});

    UndoResult result;
    QStringList brought;  // photo files the import added, to go unless a row still names them
    {
        db::Connection::Transaction t(c);
        for (const EnterpriseChange& e : entry->enterprises) {
            // Skipped, Kept and Unchanged enterprises were never written, so they are left alone.
            if (e.outcome == JournalOutcome::Added) {
                removeEnterpriseRows(c, e.code);
                result.removed << e.code;
            } else if (e.outcome == JournalOutcome::Replaced) {
                restoreEnterprise(c, id, e.code);
                result.restored << e.code;
            }
        }
        // Runs after the rows are removed and restored, so the highest ID seen is the one left
        // after the undo.
        restoreSequences(c, head.value(0).text(1));
        deleteEntry(c, id);
        for (const JournalPhoto& p : photos)
            if (p.kept.isEmpty())
                brought << p.path;
        // Checked after the rows are restored and the entry deleted, so a brought file that some
        // remaining row still names is kept.
        brought = unnamedPaths(c, brought);
        t.commit();
    }
    // The rows are back; the files follow them.
    result.unplaced = putPhotosBack(programFolder, folder, photos);
    result.unplaced << removePhotoFiles(programFolder, brought);
    if (!folder.isEmpty())
        QDir(journalPhotoRoot(programFolder) + folder).removeRecursively();
    return result;
}

}  // namespace facilities
