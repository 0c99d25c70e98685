// Whole-database copies: backups, restores, re-keyed copies, integrity checks.
#include "db/Connection.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>

#include <filesystem>
#include <system_error>

#include "db/EngineAccess.h"

namespace db {

bool canOpen(const QString& path, const QString& key, QString* error) {
    if (!QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("数据库文件不存在：%1").arg(path);
        return false;
    }
    try {
        sqlite3* db = openKeyed(path, key, SQLITE_OPEN_READONLY);
        sqlite3_close(db);
        return true;
    } catch (const Error& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

namespace {

// A file name beside `target` for writing before the rename.
QString partialPath(const QString& target) { return target + QStringLiteral(".partial"); }

// Puts a completed file in place of the target (replacing it in one step).
void commitPartial(const QString& partial, const QString& target) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        QFile::remove(partial);
        throw Error(
            QStringLiteral("无法替换数据库文件：%1 [%2]").arg(target, QString::fromLocal8Bit(ec.message().c_str())));
    }
}

// Online backup of `source` into a new file at `path` keyed with `key`.
void backupInto(sqlite3* source, const QString& path, const QString& key) {
    QFile::remove(path);
    sqlite3* target = openKeyed(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* b = sqlite3_backup_init(target, "main", source, "main");
    if (!b) {
        const QString m = engineMessage(target, path);
        sqlite3_close(target);
        QFile::remove(path);
        throw Error(m);
    }
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    const QString m = rc == SQLITE_DONE ? QString() : engineMessage(target, path);
    sqlite3_close(target);
    if (rc != SQLITE_DONE) {
        QFile::remove(path);
        throw Error(m);
    }
}

// Re-enciphers the file at `path` from `fromKey` to `toKey`; the file is
// removed when that fails, as it is only a partial copy.
void rekey(const QString& path, const QString& fromKey, const QString& toKey) {
    sqlite3* db = nullptr;
    try {
        db = openKeyed(path, fromKey, SQLITE_OPEN_READWRITE);
    } catch (const Error&) {
        QFile::remove(path);
        throw;
    }
    const QByteArray k = toKey.toUtf8();
    const int rc = sqlite3_rekey(db, k.constData(), k.size());
    const QString m = rc == SQLITE_OK ? QString() : engineMessage(db, path);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        throw Error(m);
    }
}

}  // namespace

void backupTo(Connection& source, const QString& targetPath) {
    const QString partial = partialPath(targetPath);
    backupInto(source.handle(), partial, source.settings().key);
    commitPartial(partial, targetPath);
}

QStringList integrityProblems(const QString& path, const QString& key, int limit) {
    sqlite3* db = openKeyed(path, key, SQLITE_OPEN_READONLY);
    QStringList found;
    try {
        Statement st(db, QStringLiteral("PRAGMA integrity_check(%1)").arg(qMax(1, limit)));
        while (st.next())
            found << st.text(0);
    } catch (const Error&) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    if (found == QStringList{QStringLiteral("ok")})
        return {};
    if (found.isEmpty())
        found << QStringLiteral("数据库完整性检查没有结果：%1").arg(path);
    return found;
}

void restoreFrom(Connection& target, const QString& sourcePath) {
    sqlite3* dest = target.handle();
    sqlite3* source = openKeyed(sourcePath, target.settings().key, SQLITE_OPEN_READONLY);
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", source, "main");
    if (!b) {
        const QString m = engineMessage(dest, target.settings().path);
        sqlite3_close(source);
        throw Error(m);
    }
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    sqlite3_close(source);
    if (rc != SQLITE_DONE)
        throw Error(zhMessage(rc, QString::fromUtf8(sqlite3_errstr(rc)), target.settings().path));
}

void copyRekeyed(const QString& sourcePath, const QString& sourceKey, const QString& targetPath,
                 const QString& targetKey) {
    sqlite3* source = openKeyed(sourcePath, sourceKey, SQLITE_OPEN_READONLY);
    const QString partial = partialPath(targetPath);
    try {
        // The backup copies pages as they are, so it is written with the
        // source's key and re-keyed afterwards.
        backupInto(source, partial, sourceKey);
    } catch (const Error&) {
        sqlite3_close(source);
        throw;
    }
    sqlite3_close(source);
    if (targetKey != sourceKey)
        rekey(partial, sourceKey, targetKey);
    commitPartial(partial, targetPath);
}

}  // namespace db
