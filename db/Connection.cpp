// Connections, their transactions and the registry that closes and reopens
// them all around a backup, restore or clear.
#include "db/Connection.h"

// Defined before the include so the sqlcipher header declares its keying functions.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QSet>

#include "db/EngineAccess.h"

namespace db {

namespace {

// Settings used by connections without their own, and every live connection, so they can all be
// closed or retargeted together.
struct RegistryState {
    Settings settings;
    QSet<Connection*> connections;
};

RegistryState& registry() {
    static RegistryState state;
    return state;
}

}  // namespace

// --- Connection ------------------------------------------------------------

Connection::Connection() : settings_(Registry::settings()) { Registry::add(this); }

// `ownSettings_` keeps Registry::setSettings from closing or retargeting this connection.
Connection::Connection(const Settings& settings) : settings_(settings), ownSettings_(true) { Registry::add(this); }

// Removed from the registry before closing, so no registry call can reach a connection being
// destroyed.
Connection::~Connection() {
    Registry::remove(this);
    close();
}

void Connection::close() {
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// Closing here makes the next handle() open the new file.
void Connection::setSettings(const Settings& settings) {
    close();
    settings_ = settings;
    ownSettings_ = true;
}

// Opened lazily on first use, and again after any close; an empty path throws, and `create` adds
// SQLITE_OPEN_CREATE.
sqlite3* Connection::handle() {
    if (!db_) {
        if (settings_.path.isEmpty())
            throw Error(QStringLiteral("没有指定数据库文件"));
        db_ = openKeyed(settings_.path, settings_.key,
                        SQLITE_OPEN_READWRITE | (settings_.create ? SQLITE_OPEN_CREATE : 0));
    }
    return db_;
}

Statement Connection::prepare(const QString& sql) { return Statement(handle(), sql); }

int Connection::exec(const QString& sql, const QVariantList& params) {
    Statement s = prepare(sql);
    s.bindAll(params);
    s.run();
    // Reads db_ directly because prepare has already opened it through handle().
    return sqlite3_changes(db_);
}

void Connection::execScript(const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The error text is copied into the message before sqlite3_free releases it.
        const QString m = zhMessage(sqlite3_errcode(db_), QString::fromUtf8(err ? err : "error"));
        sqlite3_free(err);
        throw Error(m);
    }
}

QList<Row> Connection::query(const QString& sql, const QVariantList& params) {
    Statement s = prepare(sql);
    s.bindAll(params);
    QList<Row> rows;
    while (s.next())
        rows.append(s.row());
    return rows;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    Statement s = prepare(sql);
    s.bindAll(params);
    // The first column of the first row, or a null QVariant when there are no rows.
    return s.next() ? s.value(0) : QVariant();
}

qint64 Connection::lastInsertId() { return sqlite3_last_insert_rowid(handle()); }

// IMMEDIATE takes the write lock at BEGIN rather than at the first write.
Connection::Transaction::Transaction(Connection& c) : c_(c) { c_.execScript(QStringLiteral("BEGIN IMMEDIATE")); }

Connection::Transaction::~Transaction() {
    // Rolls back unless commit succeeded; nothing is done if the connection was closed in between.
    if (!done_ && c_.isOpen())
        sqlite3_exec(c_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Connection::Transaction::commit() {
    // If COMMIT throws, `done_` stays false and the destructor rolls back.
    c_.execScript(QStringLiteral("COMMIT"));
    done_ = true;
}

// --- Registry --------------------------------------------------------------

void Registry::setSettings(const Settings& settings) {
    registry().settings = settings;
    // Only connections sharing the registry settings are closed and retargeted; they reopen on
    // their next use.
    for (Connection* c : std::as_const(registry().connections))
        if (!c->ownSettings_) {
            c->close();
            c->settings_ = settings;
        }
}

Settings Registry::settings() { return registry().settings; }

void Registry::closeAll() {
    for (Connection* c : std::as_const(registry().connections))
        c->close();
}

// Closes and retargets the shared connections with the current settings; connections with their
// own settings are left open.
void Registry::reopenAll() { setSettings(registry().settings); }

int Registry::openCount() {
    int n = 0;
    for (Connection* c : std::as_const(registry().connections))
        n += c->isOpen() ? 1 : 0;
    return n;
}

void Registry::add(Connection* c) { registry().connections.insert(c); }
void Registry::remove(Connection* c) { registry().connections.remove(c); }

}  // namespace db
