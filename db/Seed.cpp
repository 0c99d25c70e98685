/*
 * Builds the shipped blank database. Seed CSV files are read into rows of strings and inserted
 * into the code, region, branch and level tables, followed by the single user account.
 * createBlankDatabase lets the caller create the tables first, then seeds inside one transaction,
 * so a bad seed file leaves none of the reference data committed. VACUUM runs after the commit
 * because SQLite cannot vacuum inside a transaction.
 */
#include "db/Seed.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include "db/Connection.h"
#include "db/Passwords.h"
#include "db/Schema.h"

namespace db {

namespace {

// Seed files are plain comma-separated UTF-8 with a heading row and no
// quoting (no value holds a comma).
QList<QStringList> readCsv(const QString& path, int columns) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("cannot read seed file %1").arg(path));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QList<QStringList> rows;
    // The first line is always skipped as the heading, even when it is blank.
    bool heading = true;
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Counts every physical line, including the heading and blank lines, so error messages
        // point at the real line in the file.
        ++lineNo;
        if (heading) {
            heading = false;
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        // Without quoting, a value containing a comma splits into extra fields; the count check
        // then throws and seeding stops.
        QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() != columns)
            throw Error(QStringLiteral("%1:%2: expected %3 fields").arg(path).arg(lineNo).arg(columns));
        rows.append(fields);
    }
    return rows;
}

// One prepared statement serves every row. reset clears the previous step and bindings, then each
// trimmed field is bound as text from position 1.
void insertRows(Connection& c, const QString& sql, const QList<QStringList>& rows) {
    Statement s = c.prepare(sql);
    for (const QStringList& row : rows) {
        s.reset();
        for (int i = 0; i < row.size(); ++i)
            s.bind(i + 1, row[i].trimmed());
        s.run();
    }
}

}  // namespace

void seedReferenceData(Connection& c, const QString& seedFolder) {
    // Adds a trailing slash so file names can be appended directly; "seed" becomes "seed/".
    const QString dir = seedFolder.endsWith(QLatin1Char('/')) ? seedFolder : seedFolder + QLatin1Char('/');
    for (const QStringList& row : readCsv(dir + QStringLiteral("codes.csv"), 4)) {
        const QString table = row[0].trimmed();
        // The table name is pasted into the SQL text, so it is accepted only when it starts with
        // dm_ and has a bh column. Anything else aborts the seeding.
        if (!table.startsWith(QLatin1String("dm_")) || !hasColumn(c, table, QStringLiteral("bh")))
            throw Error(QStringLiteral("codes.csv names an unknown code table %1").arg(table));
        // dm_cflx takes its TAB value from the fourth field as an integer; toInt gives 0 when that
        // field is not a number. Other tables ignore the fourth field.
        if (table == QLatin1String("dm_cflx"))
            c.exec(QStringLiteral("INSERT INTO dm_cflx (bh, mc, TAB) VALUES (?, ?, ?)"),
                   {row[1].trimmed(), row[2].trimmed(), row[3].trimmed().toInt()});
        else
            c.exec(QStringLiteral("INSERT INTO %1 (bh, mc) VALUES (?, ?)").arg(table),
                   {row[1].trimmed(), row[2].trimmed()});
    }
    insertRows(c, QStringLiteral("INSERT INTO province (代码, 名称) VALUES (?, ?)"),
               readCsv(dir + QStringLiteral("province.csv"), 2));
    insertRows(c, QStringLiteral("INSERT INTO city (代码, 名称, 省) VALUES (?, ?, ?)"),
               readCsv(dir + QStringLiteral("city.csv"), 3));
    insertRows(c, QStringLiteral("INSERT INTO county (代码, 省直管县标识, 省, 市, 名称) VALUES (?, ?, ?, ?, ?)"),
               readCsv(dir + QStringLiteral("county.csv"), 5));
    insertRows(c, QStringLiteral("INSERT INTO 分公司 (公司, 分公司) VALUES (?, ?)"),
               readCsv(dir + QStringLiteral("branches.csv"), 2));
    insertRows(c, QStringLiteral("INSERT INTO 汇总级别 (序号, 汇总级别) VALUES (?, ?)"),
               readCsv(dir + QStringLiteral("levels.csv"), 2));
}

void createBlankDatabase(const QString& path, const QString& key, const QString& seedFolder, const QString& userName,
                         const QString& password, const std::function<void(Connection&)>& createSchema) {
    QFile::remove(path);
    Settings settings{path, key, true};
    Connection c(settings);
    // The schema is created before the transaction opens, so its statements are not part of the
    // seeding transaction.
    createSchema(c);
    Connection::Transaction t(c);
    seedReferenceData(c, seedFolder);
    // Only the result of hashPassword is stored. The five remaining columns start as empty
    // strings.
    c.exec(QStringLiteral("INSERT INTO userinfo (f2, passwd, hzjb, hzxzqh, sheng, shi, xian) "
                          "VALUES (?, ?, '', '', '', '', '')"),
           {userName, hashPassword(password)});
    t.commit();
    c.execScript(QStringLiteral("VACUUM"));
}

}  // namespace db
