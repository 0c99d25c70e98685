#include "db/Schema.h"

#include "db/Connection.h"

#include <sqlcipher/sqlite3.h>

namespace db {

// Embedded double quotes are doubled and the whole name is wrapped, so a"b becomes "a""b".
QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList columnNames(Connection& c, const QString& table) {
    QStringList names;
    Statement s = c.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    // Column 1 of each table_info row is the name. An unknown table yields no rows, which gives an
    // empty list.
    while (s.next())
        names << s.text(1);
    return names;
}

bool hasColumn(Connection& c, const QString& table, const QString& column) {
    return columnNames(c, table).contains(column, Qt::CaseInsensitive);
}

bool hasIndex(Connection& c, const QString& name) {
    return !c.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {name}).isNull();
}

namespace {

constexpr int kStepsBetweenCalls = 20000;

struct Ticker {
    const std::function<void(int)>* progress;
    int done;
};

// A nonzero return would make SQLite abort the running statement.
int tick(void* ticker) {
    auto* t = static_cast<Ticker*>(ticker);
    (*t->progress)(t->done);
    return 0;  // never interrupt
}

}  // namespace

void runLongStatements(Connection& c, const QStringList& statements, const std::function<void(int done)>& progress) {
    sqlite3* handle = c.handle();
    // The handler keeps the address of this stack object, so it must be removed before every
    // return; both exits below do this.
    Ticker ticker{&progress, 0};
    sqlite3_progress_handler(handle, kStepsBetweenCalls, tick, &ticker);
    try {
        for (const QString& sql : statements) {
            progress(ticker.done);
            c.exec(sql);
            ++ticker.done;
        }
    } catch (...) {
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        throw;
    }
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    progress(ticker.done);
}

}  // namespace db
