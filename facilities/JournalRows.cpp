/*
 * Works on all rows of one enterprise across the survey tables. copyEnterpriseRows stores them in
 * the journal copy tables with their row numbers, and readEnterprise reads them back from the live
 * tables or from the copies. compareRows matches two such reads by key to list field changes, and
 * storedState and EnterpriseRows::digest fingerprint rows so that row numbers and order are
 * ignored. restoreEnterprise puts the copies back over the live rows, and deleteEntry and
 * dropOldEntries clear journal entries.
 */
#include "facilities/JournalRows.h"

#include <QHash>

#include <algorithm>

#include "db/Connection.h"
#include "facilities/RowFingerprint.h"
#include "survey/JournalSchema.h"
#include "survey/Tables.h"

namespace facilities {

namespace {

// The column that ties every survey row to its enterprise; it is left out of key matching and
// field comparison.
const QString kEnterpriseColumn = QStringLiteral("qyzzjgdm");

QString columnList(const survey::Table& t) { return t.columnNames().join(QStringLiteral(", ")); }

bool hasRowIdColumn(const survey::Table& t) {
    for (const survey::Column& c : t.columns)
        if (c.kind == survey::Kind::RowId)
            return true;
    return false;
}

// The tables a key of `t` runs through, the enterprise first:
// tz_huowei -> 企业, 库区, 仓房, 廒间, 货位.
QList<const survey::Table*> keyChain(const survey::Table& t) {
    QList<const survey::Table*> chain;
    for (const survey::Table* a : survey::ancestors(t.name))
        chain.prepend(a);
    chain << &t;
    return chain;
}

// The key of a row as a person reads it: "库区 002 仓房 003"; "企业" for the enterprise row.
QString rowKeyText(const survey::Table& t, const QStringList& columns, const StoredRow& row) {
    // keys[0] is skipped; each later key i is labelled with the caption of chain[i], falling back
    // to the table's own caption when the chain is shorter. A table with one key gets just its
    // caption.
    const QStringList keys = t.keyColumns();
    const QList<const survey::Table*> chain = keyChain(t);
    QStringList parts;
    for (int i = 1; i < keys.size(); ++i)
        parts << chain.value(i, &t)->caption + u' ' +
                     db::valueText(row.values.value(int(columns.indexOf(keys[i], 0)))).trimmed();
    return parts.isEmpty() ? t.caption : parts.join(u' ');
}

// The key a row is matched by, codes compared without regard to case as the engine compares them.
QString matchKey(const QList<int>& keyIndexes, const StoredRow& row) {
    // Key parts are joined by a control character, so "1"+"23" and "12"+"3" give different keys.
    QStringList parts;
    for (int i : keyIndexes)
        parts << db::valueText(row.values.value(i)).trimmed().toUpper();
    return parts.join(QChar(0x1f));
}

// Equal as a person sees them: an empty field is empty whether it holds
// NULL or "", and 7700 is 7700 whether stored as a number or a text.
bool sameValue(const QVariant& a, const QVariant& b) { return db::valueText(a) == db::valueText(b); }

}  // namespace

RowCounts EnterpriseRows::counts() const {
    RowCounts counts;
    for (const TableRows& t : tables)
        if (!t.rows.isEmpty())
            counts.append({t.table->name, int(t.rows.size())});
    return counts;
}

QString EnterpriseRows::digest() const {
    // Row-number columns are left out and endTable sorts rows, so the same rows with other IDs or
    // in another order give the same digest.
    RowFingerprint fingerprint;
    for (const TableRows& t : tables) {
        QList<int> content;
        for (int i = 0; i < t.table->columns.size(); ++i)
            if (t.table->columns[i].kind != survey::Kind::RowId)
                content << i;
        for (const StoredRow& r : t.rows) {
            for (int i : content)
                fingerprint.addValue(r.values.value(i));
            fingerprint.endRow();
        }
        fingerprint.endTable(t.table->name);
    }
    return fingerprint.result();
}

StoredState storedState(db::Connection& c, const QString& code) {
    // Straight from the engine's values: an added enterprise needs nothing
    // else, and the rows of a national import are many.
    StoredState state;
    RowFingerprint fingerprint;
    for (const survey::Table& t : survey::tables()) {
        QStringList content;
        for (const survey::Column& column : t.columns)
            if (column.kind != survey::Kind::RowId)
                content << column.name;
        const bool enterprise = t.name == QLatin1String("tz_qiye");
        db::Statement s = c.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE qyzzjgdm = ?%3")
                                        .arg(content.join(QStringLiteral(", ")), t.name,
                                             enterprise ? QStringLiteral(" ORDER BY rowid") : QString()));
        s.bind(1, code);
        const int nameColumn = enterprise ? int(content.indexOf(QStringLiteral("qymc"))) : -1;
        const int n = s.columnCount();
        int rows = 0;
        while (s.next()) {
            if (rows++ == 0 && nameColumn >= 0)
                state.name = db::valueText(s.value(nameColumn));
            for (int i = 0; i < n; ++i) {
                // Values are fed by the type the engine stored, matching what
                // RowFingerprint::addValue does for the QVariants readEnterprise returns.
                switch (s.stored(i)) {
                    case db::Statement::Stored::Null:
                        fingerprint.addNull();
                        break;
                    case db::Statement::Stored::Integer:
                        fingerprint.addInteger(s.integer(i));
                        break;
                    case db::Statement::Stored::Real:
                        fingerprint.addReal(s.real(i));
                        break;
                    case db::Statement::Stored::Text:
                        fingerprint.addText(s.utf8(i));
                        break;
                    case db::Statement::Stored::Blob:
                        fingerprint.addBlob(s.blob(i));
                        break;
                }
            }
            fingerprint.endRow();
        }
        fingerprint.endTable(t.name);
        // Tables without rows still add a table mark to the fingerprint but get no count.
        if (rows > 0)
            state.counts.append({t.name, rows});
    }
    state.digest = fingerprint.result();
    return state;
}

int copyEnterpriseRows(db::Connection& c, qint64 id, const QString& code) {
    int copied = 0;
    for (const survey::Table& t : survey::tables()) {
        const QString columns = columnList(t);
        // The live rowid is kept as journal_rowid, so a restore can give each row its old number.
        copied += c.exec(QStringLiteral("INSERT INTO %1 (journal_id, journal_rowid, %2) SELECT ?, rowid, %2 FROM %3 "
                                        "WHERE qyzzjgdm = ? ORDER BY rowid")
                             .arg(survey::journalCopyTable(t.name), columns, t.name),
                         {id, code});
    }
    return copied;
}

void dropEnterpriseCopy(db::Connection& c, qint64 id, const QString& code) {
    for (const survey::Table& t : survey::tables())
        c.exec(QStringLiteral("DELETE FROM %1 WHERE journal_id = ? AND qyzzjgdm = ? COLLATE NOCASE")
                   .arg(survey::journalCopyTable(t.name)),
               {id, code});
}

EnterpriseRows readEnterprise(db::Connection& c, RowSource source, qint64 id, const QString& code) {
    EnterpriseRows result;
    for (const survey::Table& t : survey::tables()) {
        const QString columns = columnList(t);
        // A journal read returns journal_rowid as the row number, so both sources number their
        // rows the same way.
        const QString sql =
            source == RowSource::Live
                ? QStringLiteral("SELECT rowid, %1 FROM %2 WHERE qyzzjgdm = ? ORDER BY rowid").arg(columns, t.name)
                : QStringLiteral(
                      "SELECT journal_rowid, %1 FROM %2 WHERE journal_id = %3 AND qyzzjgdm = ? "
                      "COLLATE NOCASE ORDER BY journal_rowid")
                      .arg(columns, survey::journalCopyTable(t.name))
                      .arg(id);
        db::Statement s = c.prepare(sql);
        s.bind(1, code);
        TableRows rows;
        rows.table = &t;
        const int n = s.columnCount();
        while (s.next()) {
            StoredRow r;
            r.rowid = s.integer(0);
            r.values.reserve(n - 1);
            for (int i = 1; i < n; ++i)
                r.values << s.value(i);
            rows.rows << r;
        }
        if (t.name == QLatin1String("tz_qiye") && !rows.rows.isEmpty())
            result.name =
                db::valueText(rows.rows.first().values.value(int(t.columnNames().indexOf(QStringLiteral("qymc")))));
        result.tables << rows;
    }
    return result;
}

QList<FieldChange> compareRows(const EnterpriseRows& before, const EnterpriseRows& after) {
    QList<FieldChange> changes;
    // Tables are paired by position, which works because both reads follow survey::tables().
    for (qsizetype ti = 0; ti < after.tables.size() && ti < before.tables.size(); ++ti) {
        const survey::Table& t = *after.tables[ti].table;
        const QStringList columns = t.columnNames();
        QList<int> keyIndexes, compared;
        for (const QString& k : t.keyColumns())
            if (k != kEnterpriseColumn)
                keyIndexes << int(columns.indexOf(k));
        // The enterprise code, key columns, row numbers and sbbs are never reported as changed
        // fields.
        for (int i = 0; i < columns.size(); ++i) {
            const survey::Column& col = t.columns[i];
            if (col.kind != survey::Kind::RowId && col.name != QLatin1String("sbbs") && col.name != kEnterpriseColumn &&
                !keyIndexes.contains(i))
                compared << i;
        }
        const QList<StoredRow>& old = before.tables[ti].rows;
        // Rows with the same key are matched in row order. Example: old rows 0 and 3 share key K,
        // and one new row has K. It matches 0, and 3 is then reported as removed.
        QHash<QString, QList<int>> unmatched;  // key -> indexes into `old`, in row order
        for (int i = 0; i < old.size(); ++i)
            unmatched[matchKey(keyIndexes, old[i])] << i;
        QList<bool> used(old.size(), false);
        for (const StoredRow& now : after.tables[ti].rows) {
            auto it = unmatched.find(matchKey(keyIndexes, now));
            // An exhausted list means more new rows than old ones share this key.
            if (it == unmatched.end() || it->isEmpty()) {
                changes.append({FieldChange::Kind::RowAdded, t.name, rowKeyText(t, columns, now), {}, {}, {}});
                continue;
            }
            const int match = it->takeFirst();
            used[match] = true;
            for (int i : compared)
                if (!sameValue(old[match].values.value(i), now.values.value(i)))
                    changes.append({FieldChange::Kind::Changed, t.name, rowKeyText(t, columns, now), columns[i],
                                    old[match].values.value(i), now.values.value(i)});
        }
        for (int i = 0; i < old.size(); ++i)
            if (!used[i])
                changes.append({FieldChange::Kind::RowRemoved, t.name, rowKeyText(t, columns, old[i]), {}, {}, {}});
    }
    return changes;
}

void removeEnterpriseRows(db::Connection& c, const QString& code) {
    for (const survey::Table& t : survey::tables())
        c.exec(QStringLiteral("DELETE FROM %1 WHERE qyzzjgdm = ?").arg(t.name), {code});
}

void restoreEnterprise(db::Connection& c, qint64 id, const QString& code) {
    // Current rows go first; the journal copies are the whole of the enterprise as it was.
    removeEnterpriseRows(c, code);
    for (const survey::Table& t : survey::tables()) {
        const QString columns = columnList(t);
        // A table whose ID is its row number takes it back through the ID.
        const bool byId = hasRowIdColumn(t);
        c.exec(QStringLiteral("INSERT INTO %1 (%2%3) SELECT %4%3 FROM %5 WHERE journal_id = ? AND qyzzjgdm = ? "
                              "COLLATE NOCASE ORDER BY journal_rowid")
                   .arg(t.name, byId ? QString() : QStringLiteral("rowid, "), columns,
                        byId ? QString() : QStringLiteral("journal_rowid, "), survey::journalCopyTable(t.name)),
               {id, code});
    }
}

// The kept copy sits at the stored path with forward slashes, so Windows-style paths map to the
// same place.
QString keptPhotoName(const QString& storedPath) {
    QString name = storedPath;
    name.replace(u'\\', u'/');
    return name;
}

void deleteEntry(db::Connection& c, qint64 id) {
    // Child tables go first and the header row last; every journal table except the header is
    // keyed by journal_id.
    for (const QString& table : survey::journalTables())
        if (table != QLatin1String("import_journal"))
            c.exec(QStringLiteral("DELETE FROM %1 WHERE journal_id = ?").arg(table), {id});
    c.exec(QStringLiteral("DELETE FROM import_journal WHERE id = ?"), {id});
}

void dropOldEntries(db::Connection& c, int keep) {
    // In SQLite, LIMIT -1 means no limit, so every entry after the newest `keep` is deleted; keep
    // 0 deletes all.
    for (const db::Row& r :
         c.query(QStringLiteral("SELECT id FROM import_journal ORDER BY id DESC LIMIT -1 OFFSET ?"), {keep}))
        deleteEntry(c, r.value(0).toLongLong());
}

}  // namespace facilities
