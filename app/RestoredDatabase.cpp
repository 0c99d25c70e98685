#include "app/RestoredDatabase.h"

#include <QFile>

#include <optional>

#include "db/Connection.h"
#include "db/Schema.h"
#include "exchange/PackageValues.h"
#include "settings/Glob.h"
#include "survey/JournalSchema.h"
#include "survey/Tables.h"

namespace app::maintenance {

namespace {

// The tables of `schema`, in the order they were made.
QStringList tablesOf(db::Connection& c, const QString& schema) {
    QStringList names;
    for (const db::Row& r : c.query(QStringLiteral("SELECT name FROM %1.sqlite_master "
                                                   "WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                                   "ORDER BY rowid")
                                        .arg(schema)))
        names << r.text(0);
    return names;
}

QStringList columnsOf(db::Connection& c, const QString& schema, const QString& table) {
    QStringList names;
    for (const db::Row& r :
         c.query(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, db::quoteIdentifier(table))))
        names << r.text(QStringLiteral("name"));
    return names;
}

bool containsName(const QStringList& names, const QString& name) { return names.contains(name, Qt::CaseInsensitive); }

// What keeps the attached file from standing in for ccdata.db: every table
// of the new database must be an ordinary table there with every column.
QStringList structureProblems(db::Connection& c, const QStringList& tables) {
    QStringList problems;
    for (const QString& table : tables) {
        const QList<db::Row> found =
            c.query(QStringLiteral("SELECT type, sql FROM src.sqlite_master WHERE name = ? COLLATE NOCASE"), {table});
        // A backup from before the import journal is sound: its journal starts empty.
        if (found.isEmpty() && survey::journalTables().contains(table, Qt::CaseInsensitive))
            continue;
        if (found.isEmpty()) {
            problems << QStringLiteral("缺少数据表 %1").arg(table);
            continue;
        }
        // A view or a virtual table answers like a table until something
        // writes to it or its module is missing.
        const bool ordinary =
            found[0].text(0) == QLatin1String("table") &&
            !found[0].text(1).trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
        if (!ordinary) {
            problems << QStringLiteral("%1 不是普通数据表").arg(table);
            continue;
        }
        const QStringList present = columnsOf(c, QStringLiteral("src"), table);
        QStringList missing;
        for (const QString& column : columnsOf(c, QStringLiteral("main"), table))
            if (!containsName(present, column))
                missing << column;
        if (!missing.isEmpty())
            problems << QStringLiteral("数据表 %1 缺少字段 %2").arg(table, missing.join(QStringLiteral("、")));
    }
    return problems;
}

// The rows of `table` in the attached file, by the new database's columns.
void copyRows(db::Connection& c, const QString& table) {
    QStringList quoted;
    for (const QString& column : columnsOf(c, QStringLiteral("main"), table))
        quoted << db::quoteIdentifier(column);
    const QString name = db::quoteIdentifier(table);
    c.exec(QStringLiteral("DELETE FROM main.%1").arg(name));
    c.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM src.%1").arg(name, quoted.join(u',')));
}

// "组织机构代码 000000001，库区编码 001" for the key values of a row.
QString recordText(const survey::Table& t, const db::Row& keys) {
    QStringList parts;
    const QStringList names = t.keyColumns();
    for (int i = 0; i < names.size(); ++i)
        parts << QStringLiteral("%1 %2").arg(t.column(names[i]).standaloneCaption(),
                                             keys.text(i).isEmpty() ? QStringLiteral("（空）") : keys.text(i).left(40));
    return parts.join(QStringLiteral("，"));
}

QString tableText(const survey::Table& t) { return QStringLiteral("%1表（%2）").arg(t.caption, t.name); }

// A number no survey holds (an infinity the engine took from "1e999") would
// print as "inf" in every total it reaches.
QStringList numberRefusals(db::Connection& c, const survey::Table& t) {
    QStringList numbers, cases;
    for (const survey::Column& column : t.columns)
        if (column.isNumber()) {
            const QString test = QStringLiteral("(typeof(%1) = 'real' AND abs(%1) > 1.7976931348623157e308)")
                                     .arg(db::quoteIdentifier(column.name));
            numbers << test;
            cases << QStringLiteral("WHEN %1 THEN '%2'").arg(test, column.name);
        }
    if (numbers.isEmpty())
        return {};
    const QList<db::Row> rows = c.query(QStringLiteral("SELECT %1, CASE %2 END FROM main.%3 WHERE %4 LIMIT 1")
                                            .arg(t.keyColumns().join(u','), cases.join(u' '), t.name,
                                                 numbers.join(QStringLiteral(" OR "))));
    if (rows.isEmpty())
        return {};
    const db::Row& r = rows.first();
    const QString column = r.text(r.size() - 1);
    return {QStringLiteral("%1的记录（%2）的“%3”（%4）不是有限的数")
                .arg(tableText(t), recordText(t, r), t.column(column).standaloneCaption(), column)};
}

// Values an import would refuse, restored as they stand: a clerk's own
// backup is never refused for what an earlier version let in.
void listValueProblems(db::Connection& c, Rebuilt& r) {
    for (const exchange::RefusedValue& v : exchange::refusedValues(c, QStringLiteral("main"), kListedValues, &r.listedTotal))
        r.listed << v.text();
}

class Attached {
  public:
    Attached(db::Connection& c, const QString& path, const QString& key) : c_(c) {
        // Attached with the key derived from the password and the file's
        // salt (its first 16 bytes), once per file in this process, rather
        // than leaving SQLCipher to derive it again.
        c_.exec(QStringLiteral("ATTACH DATABASE ? AS src KEY ?"), {path, db::fileKey(path, key)});
        attached_ = true;
        // Reading the schema is the first read of the file: a wrong key or
        // a file that is no database fails here.
        c_.scalar(QStringLiteral("SELECT count(*) FROM src.sqlite_master"));
    }
    ~Attached() {
        if (!attached_)
            return;
        try {
            c_.exec(QStringLiteral("DETACH DATABASE src"));
        } catch (const db::Error&) {
        }
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

  private:
    db::Connection& c_;
    bool attached_ = false;
};

Rebuilt fill(db::Connection& c, const QString& source) {
    Rebuilt r;
    const QString key = settings::glob().config.dbPassword;
    std::optional<Attached> attached;
    try {
        attached.emplace(c, source, key);
    } catch (const db::Error&) {
        r.readable = false;
        return r;
    }
    const QStringList tables = tablesOf(c, QStringLiteral("main"));
    const QStringList inFile = tablesOf(c, QStringLiteral("src"));
    r.refusals = structureProblems(c, tables);
    if (!r.refusals.isEmpty())
        return r;
    db::Connection::Transaction tx(c);
    for (const QString& table : tables) {
        // A file without accounts (a report package, which carries none)
        // keeps the blank database's first account: a restore must not
        // leave a database nobody can log in to.
        if (table == QLatin1String("userinfo") && c.scalar(QStringLiteral("SELECT count(*) FROM src.userinfo")).toInt() == 0)
            continue;
        if (!inFile.contains(table, Qt::CaseInsensitive))
            continue;  // a journal table the backup is older than
        copyRows(c, table);
    }
    // A row without a whole key belongs to nothing and cannot be told from
    // its neighbours: no editor, import or delete could reach it again.
    if (const QString keyless = exchange::firstRowWithoutKey(c, QStringLiteral("main")); !keyless.isEmpty())
        r.refusals << keyless;
    for (const survey::Table& t : survey::tables())
        r.refusals << numberRefusals(c, t);
    if (!r.refusals.isEmpty())
        return r;
    listValueProblems(c, r);
    tx.commit();
    return r;
}

}  // namespace

Rebuilt rebuildFrom(const QString& source, const QString& staged) {
    settings::installBlankDatabase(staged);
    Rebuilt r;
    try {
        db::Connection c(db::Settings{staged, settings::glob().config.dbPassword, false});
        r = fill(c, source);
    } catch (const db::Error&) {
        QFile::remove(staged);
        throw;
    }
    if (!r.readable || !r.refusals.isEmpty())
        QFile::remove(staged);
    return r;
}

}  // namespace app::maintenance
