/*
 * Keeps the journal of one import batch on the batch's connection and inside its transaction.
 * beforeChange copies an enterprise's stored rows once per batch, first creating the entry with
 * the table sequences as they stood. Before the commit, changes() compares those copies with the
 * live rows by digest and row comparison. write() then stores the entry, its files, one row per
 * enterprise with its packed field changes and the photos to keep, and trims old entries. The free
 * functions render outcomes and changes, and clear or sweep the journal.
 */
#include "facilities/ImportJournal.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <pwd.h>
#include <unistd.h>

#include "db/Connection.h"
#include "facilities/JournalRows.h"
#include "facilities/Sha256.h"
#include "facilities/Store.h"
#include "fields/Photo.h"
#include "survey/JournalSchema.h"
#include "survey/Tables.h"

namespace facilities {

namespace {

// The account the process runs under, for imports run from the command line;
// looked up once, as the account database may sit behind a network service.
QString processUser() {
    // The static is initialised once per process: the environment is tried first (USER, then
    // LOGNAME, then USERNAME), then the account database, and last the bare numeric user id.
    static const QString user = [] {
        for (const char* name : {"USER", "LOGNAME", "USERNAME"}) {
            const QString fromEnvironment = qEnvironmentVariable(name);
            if (!fromEnvironment.isEmpty())
                return fromEnvironment;
        }
        if (const passwd* account = getpwuid(getuid()); account && account->pw_name)
            return QString::fromLocal8Bit(account->pw_name);
        return QString::number(getuid());
    }();
    return user;
}

// The engine's sequence of each survey table with a row number, before the
// import: an undo sets it back so the database is the one it was.
QString sequencesText(db::Connection& c) {
    QStringList parts;
    // Only tables named tz_ are kept, as in "tz_qiye=12;tz_kudian=40".
    for (const db::Row& r : c.query(QStringLiteral("SELECT name, seq FROM sqlite_sequence")))
        if (r.text(0).startsWith(QLatin1String("tz_")))
            parts << r.text(0) + u'=' + r.text(1);
    return parts.join(u';');
}

}  // namespace

QString countsText(const RowCounts& counts) {
    QStringList parts;
    for (const auto& [table, n] : counts)
        parts << QStringLiteral("%1:%2").arg(table).arg(n);
    return parts.join(u',');
}

QString outcomeCaption(JournalOutcome outcome) {
    // Skipped, and any value outside the enum, falls out of the switch to the caption after it;
    // outcomeWord works the same way.
    switch (outcome) {
        case JournalOutcome::Added:
            return QStringLiteral("新增");
        case JournalOutcome::Replaced:
            return QStringLiteral("覆盖");
        case JournalOutcome::Unchanged:
            return QStringLiteral("未变");
        case JournalOutcome::Kept:
            return QStringLiteral("保留");
        case JournalOutcome::Skipped:
            break;
    }
    return QStringLiteral("跳过");
}

QString outcomeWord(JournalOutcome outcome) {
    switch (outcome) {
        case JournalOutcome::Added:
            return QStringLiteral("added");
        case JournalOutcome::Replaced:
            return QStringLiteral("replaced");
        case JournalOutcome::Unchanged:
            return QStringLiteral("unchanged");
        case JournalOutcome::Kept:
            return QStringLiteral("kept");
        case JournalOutcome::Skipped:
            break;
    }
    return QStringLiteral("skipped");
}

namespace {

QString shownValue(const QVariant& v) {
    const QString text = db::valueText(v);
    return text.isEmpty() ? QStringLiteral("（空）") : text;
}

// Tabs and line breaks become spaces so that a value cannot split the tab-separated record that
// line() builds.
QString oneField(QString text) {
    text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return text;
}

}  // namespace

QString FieldChange::text() const {
    switch (kind) {
        case Kind::RowAdded:
            return QStringLiteral("新增 ") + rowKey;
        case Kind::RowRemoved:
            return QStringLiteral("删除 ") + rowKey;
        case Kind::Changed:
            break;
    }
    QString caption = column;
    // The loop does not stop at a match, so the last matching table of the description supplies
    // the caption; with no match the bare column name stays.
    for (const survey::Table& t : survey::tables())
        if (t.name == table && t.has(column))
            caption = t.column(column).standaloneCaption();
    return QStringLiteral("%1 %2 %3 → %4").arg(rowKey, caption, shownValue(before), shownValue(after));
}

QString FieldChange::line() const {
    // Indexed by int(kind), so this order must follow the enum: Changed, RowAdded, RowRemoved.
    static const char* const kinds[] = {"changed", "added", "removed"};
    return QStringList{
        QString::fromLatin1(kinds[int(kind)]), table, oneField(rowKey), column, oneField(db::valueText(before)),
        oneField(db::valueText(after))}
        .join(u'\t');
}

QByteArray packChanges(const QList<FieldChange>& changes) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version and layout (the count, then per change its kind as one byte and five
    // fields); unpackChanges must read the same fields in the same order and version.
    out.setVersion(QDataStream::Qt_6_0);
    out << qint32(changes.size());
    for (const FieldChange& f : changes)
        out << qint8(f.kind) << f.table << f.rowKey << f.column << f.before << f.after;
    // The fastest level: a resubmission's changes shrink almost as much, and
    // every import packs them inside its transaction.
    return qCompress(bytes, 1);
}

QList<FieldChange> unpackChanges(const QByteArray& packed) {
    QList<FieldChange> changes;
    // An enterprise without field changes keeps none (NULL), and qUncompress
    // would call that corrupted on standard error.
    if (packed.isEmpty())
        return changes;
    const QByteArray bytes = qUncompress(packed);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 n = 0;
    in >> n;
    // Stops at the first record that cannot be read or whose kind is outside 0 to 2 and keeps
    // those read before it; data that qUncompress cannot inflate leaves n at 0 and the list empty.
    for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        FieldChange f;
        qint8 kind = 0;
        in >> kind >> f.table >> f.rowKey >> f.column >> f.before >> f.after;
        if (in.status() != QDataStream::Ok || kind < 0 || kind > 2)
            break;
        f.kind = FieldChange::Kind(kind);
        changes << f;
    }
    return changes;
}

QString EnterpriseChange::summary() const {
    if (outcome != JournalOutcome::Replaced)
        return QString();
    return QStringLiteral("改动 %1 项，新增 %2 行，删除 %3 行").arg(fields).arg(rowsAdded).arg(rowsRemoved);
}

ImportJournal::ImportJournal(db::Connection& c) : c_(c) {}

void ImportJournal::configure(const JournalSettings& settings, bool preview) {
    settings_ = settings;
    preview_ = preview;
}

void ImportJournal::ensureEntry() {
    // A nonzero id_ means the entry row exists; it is made only when the batch first needs it.
    if (id_ != 0)
        return;
    // A database from before the journal gets its tables here, inside the
    // import's transaction.
    survey::upgradeJournalTables(c_);
    // When reached from beforeChange, this runs before the batch writes its first enterprise, so
    // the sequences recorded are those from before the import.
    c_.exec(QStringLiteral("INSERT INTO import_journal (imported, sequences) VALUES (?, ?)"),
            {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), sequencesText(c_)});
    id_ = c_.lastInsertId();
}

void ImportJournal::beforeChange(const QString& enterprise) {
    const QString code = enterprise.trimmed();
    // Codes are trimmed and compared upper-cased, so "ab1" and " AB1" count as one enterprise;
    // order_ keeps the spelling met first.
    if (!active() || code.isEmpty() || copied_.contains(code.toUpper()))
        return;
    ensureEntry();
    copied_.insert(code.toUpper());
    order_ << code;
    // hadRows_ marks the enterprises that had stored rows: changes() reports those as Replaced or
    // Unchanged and the rest as Added.
    if (copyEnterpriseRows(c_, id_, code) > 0)
        hadRows_.insert(code.toUpper());
}

void ImportJournal::note(const QString& code, const QString& name, JournalOutcome outcome) {
    if (!active() || code.trimmed().isEmpty())
        return;
    EnterpriseChange e;
    e.code = code.trimmed();
    e.name = name;
    e.outcome = outcome;
    // A note is kept even for a code that is written later; changes() leaves out the notes of
    // every code whose rows were copied.
    notes_ << e;
}

QList<EnterpriseChange> ImportJournal::changes() {
    QList<EnterpriseChange> all;
    if (!active())
        return all;
    for (const QString& code : std::as_const(order_)) {
        EnterpriseChange e;
        e.code = code;
        if (!hadRows_.contains(code.toUpper())) {
            // Nothing to compare with: its fingerprint and counts are all it needs.
            const StoredState after = storedState(c_, code);
            e.name = after.name;
            e.rows = after.counts;
            e.digest = after.digest;
            e.outcome = JournalOutcome::Added;
        } else {
            // The live rows and this entry's copy are read the same way; equal digests are taken
            // as Unchanged and skip the field comparison.
            const EnterpriseRows after = readEnterprise(c_, RowSource::Live, 0, code);
            e.name = after.name;
            e.rows = after.counts();
            e.digest = after.digest();
            const EnterpriseRows before = readEnterprise(c_, RowSource::Journal, id_, code);
            e.removed = before.counts();
            if (e.name.isEmpty())
                e.name = before.name;
            if (before.digest() == e.digest) {
                e.outcome = JournalOutcome::Unchanged;
            } else {
                e.outcome = JournalOutcome::Replaced;
                e.changes = compareRows(before, after);
                for (const FieldChange& f : std::as_const(e.changes)) {
                    // Every change that is neither Changed nor RowAdded is counted as a removed
                    // row.
                    if (f.kind == FieldChange::Kind::Changed)
                        ++e.fields;
                    else if (f.kind == FieldChange::Kind::RowAdded)
                        ++e.rowsAdded;
                    else
                        ++e.rowsRemoved;
                }
            }
        }
        all << e;
    }
    for (const EnterpriseChange& n : std::as_const(notes_))
        if (!copied_.contains(n.code.toUpper()))
            all << n;
    return all;
}

qint64 ImportJournal::write(const QList<EnterpriseChange>& changes, const QList<ImportedPhoto>& photos,
                            const QString& programFolder) {
    // When no journal is kept, nothing is written and 0 is returned, even though a preview's
    // changes() still ran.
    if (settings_.keep <= 0)
        return 0;
    if (changes.isEmpty() && id_ == 0)
        return 0;  // an import that carried no enterprise
    // Needed when the batch only noted enterprises and so never called beforeChange.
    ensureEntry();
    // The entry number, a dash and the current milliseconds since the epoch; sweepJournalPhotos
    // keeps a photo folder only while some entry holds exactly this name.
    const QString folder = QStringLiteral("%1-%2").arg(id_).arg(QDateTime::currentMSecsSinceEpoch());
    c_.exec(QStringLiteral("UPDATE import_journal SET kind = ?, user = ?, folder = ? WHERE id = ?"),
            {settings_.kind, settings_.user.isEmpty() ? processUser() : settings_.user, folder, id_});
    for (const QString& path : settings_.files)
        c_.exec(QStringLiteral("INSERT INTO import_journal_file (journal_id, name, size, sha256) VALUES (?, ?, ?, ?)"),
                {id_, QFileInfo(path).fileName(), QFileInfo(path).size(), fileSha256(path)});
    // One prepared statement serves every enterprise and is reset after each run; an empty change
    // list is stored as NULL, which unpackChanges reads back as an empty list.
    db::Statement enterprise = c_.prepare(QStringLiteral(
        "INSERT INTO import_journal_enterprise (journal_id, qyzzjgdm, qymc, outcome, rows, removed, fields, "
        "rows_added, rows_removed, digest, changes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const EnterpriseChange& e : changes) {
        // Only a former state is kept: rows an import left exactly as they were
        // are in the survey tables already.
        if (e.outcome == JournalOutcome::Unchanged)
            dropEnterpriseCopy(c_, id_, e.code);
        // The changes of one enterprise as one packed value: a resubmission
        // changes hundreds of fields, and a row for each cost the import more
        // than the rows themselves.
        enterprise.bindAll({id_, e.code, e.name, outcomeWord(e.outcome), countsText(e.rows), countsText(e.removed),
                            e.fields, e.rowsAdded, e.rowsRemoved, e.digest,
                            e.changes.isEmpty() ? QVariant() : QVariant(packChanges(e.changes))});
        enterprise.run();
        enterprise.reset();
    }
    // The photo files the commit files: one that replaces a file is kept
    // first, so that taking the import back can put the file back.
    keepFolder_ = programFolder.isEmpty() ? QString() : journalPhotoRoot(programFolder) + folder;
    for (const ImportedPhoto& p : photos) {
        const QString stored = p.folder + p.name;
        const QString target = fields::storedPhotoFile(programFolder, stored);
        // A photo counts as replacing a file only when its target path resolves and a file is
        // already there; only then is a kept name recorded, otherwise NULL.
        const bool replaces = !target.isEmpty() && QFileInfo(target).isFile();
        c_.exec(QStringLiteral("INSERT INTO import_journal_photo (journal_id, path, kept) VALUES (?, ?, ?)"),
                {id_, stored, replaces ? keptPhotoName(stored) : QVariant()});
    }
    // Run after this entry is written, so the new entry counts toward the keep bound.
    dropOldEntries(c_, settings_.keep);
    return id_;
}

QString journalPhotoRoot(const QString& programFolder) {
    // The trailing slash lets write append an entry's folder name directly.
    return QDir(programFolder).absolutePath() + QStringLiteral("/upload/journal/");
}

void sweepJournalPhotos(db::Connection& c, const QString& programFolder) {
    const QDir root(journalPhotoRoot(programFolder));
    // There is nothing to sweep without a program folder, or before any photo has been kept.
    if (programFolder.isEmpty() || !root.exists())
        return;
    QSet<QString> named;
    for (const db::Row& r : c.query(QStringLiteral("SELECT folder FROM import_journal")))
        named.insert(r.text(0));
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!named.contains(folder))
            QDir(root.filePath(folder)).removeRecursively();
}

void clearJournal(db::Connection& c) {
    // Creates the journal tables first, so that the deletes below find them even in an older
    // database.
    survey::upgradeJournalTables(c);
    // Deleted rows would otherwise stay readable in the file's free pages.
    c.execScript(QStringLiteral("PRAGMA secure_delete = ON"));
    db::Connection::Transaction t(c);
    for (const QString& table : survey::journalTables())
        c.exec(QStringLiteral("DELETE FROM %1").arg(table));
    // With the table empty, removing its sequence row lets entry numbers start again from 1.
    c.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'import_journal'"));
    t.commit();
}

}  // namespace facilities
