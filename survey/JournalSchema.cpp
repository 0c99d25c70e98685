#include "survey/JournalSchema.h"

#include <QSet>

#include "db/Connection.h"
#include "db/Schema.h"
#include "survey/Tables.h"

namespace survey {

namespace {

// What the journal says about each import, each file, each enterprise, each
// change and each photo file it kept. Values of the row copies are left
// without a declared type, so each is kept exactly as the survey table held
// it (a text stays a text, a number a number) and comes back the same.
const char* kJournalSql = R"sql(
CREATE TABLE IF NOT EXISTS import_journal (id INTEGER PRIMARY KEY AUTOINCREMENT, imported TEXT NOT NULL,
    kind TEXT NOT NULL DEFAULT '', user TEXT NOT NULL DEFAULT '', folder TEXT NOT NULL DEFAULT '',
    sequences TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS import_journal_file (journal_id INTEGER NOT NULL, name TEXT, size INTEGER, sha256 TEXT);
CREATE INDEX IF NOT EXISTS ix_import_journal_file ON import_journal_file (journal_id);
CREATE TABLE IF NOT EXISTS import_journal_enterprise (journal_id INTEGER NOT NULL, qyzzjgdm TEXT COLLATE NOCASE,
    qymc TEXT, outcome TEXT, rows TEXT, removed TEXT, fields INTEGER DEFAULT 0, rows_added INTEGER DEFAULT 0,
    rows_removed INTEGER DEFAULT 0, digest TEXT, changes BLOB);
CREATE INDEX IF NOT EXISTS ix_import_journal_enterprise ON import_journal_enterprise (journal_id);
CREATE INDEX IF NOT EXISTS ix_import_journal_enterprise_code ON import_journal_enterprise (qyzzjgdm);
CREATE TABLE IF NOT EXISTS import_journal_photo (journal_id INTEGER NOT NULL, path TEXT, kept TEXT);
CREATE INDEX IF NOT EXISTS ix_import_journal_photo ON import_journal_photo (journal_id);
)sql";

QString copyTableSql(const Table& t) {
    const QString name = journalCopyTable(t.name);
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (journal_id INTEGER NOT NULL, journal_rowid INTEGER NOT NULL, %2);\n"
               "CREATE INDEX IF NOT EXISTS ix_%1 ON %1 (journal_id, qyzzjgdm);\n")
        .arg(name, t.columnNames().join(QStringLiteral(", ")));
}

}  // namespace

QString journalCopyTable(const QString& table) { return QStringLiteral("import_journal_") + table; }

QStringList journalTables() {
    QStringList names{QStringLiteral("import_journal"), QStringLiteral("import_journal_file"),
                      QStringLiteral("import_journal_enterprise"),
                      QStringLiteral("import_journal_photo")};
    for (const Table& t : tables())
        names << journalCopyTable(t.name);
    return names;
}

QString journalTablesSql() {
    QString sql = QString::fromUtf8(kJournalSql);
    for (const Table& t : tables())
        sql += copyTableSql(t);
    return sql;
}

void upgradeJournalTables(db::Connection& c) {
    QSet<QString> present;
    for (const db::Row& r :
         c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'import\\_journal%' "
                                "ESCAPE '\\'")))
        present.insert(r.text(0).toLower());
    bool complete = true;
    for (const QString& name : journalTables())
        complete = complete && present.contains(name.toLower());
    if (!complete)
        c.execScript(journalTablesSql());
    // A column the description gained since the copies were made: looked
    // for once per database file and process (every import comes here).
    static QSet<QString> checked;
    if (complete && checked.contains(c.settings().path))
        return;
    checked.insert(c.settings().path);
    if (!db::hasColumn(c, QStringLiteral("import_journal_enterprise"), QStringLiteral("changes")))
        c.exec(QStringLiteral("ALTER TABLE import_journal_enterprise ADD COLUMN changes BLOB"));
    for (const Table& t : tables()) {
        const QStringList have = db::columnNames(c, journalCopyTable(t.name));
        for (const QString& column : t.columnNames())
            if (!have.contains(column, Qt::CaseInsensitive))
                c.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                           .arg(journalCopyTable(t.name), db::quoteIdentifier(column)));
    }
}

}  // namespace survey
