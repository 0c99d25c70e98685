// Keys of database files: derived once per password and salt in this
// process (ahead on another thread when asked), and files opened with them.
#include "db/Connection.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QFile>

#include <future>
#include <map>
#include <mutex>

#include "db/EngineAccess.h"
#include "db/Passwords.h"

namespace db {

namespace {

// SQLCipher's own derivation of a file's key from its password: PBKDF2 with
// HMAC-SHA1 over the 16 bytes of salt that start the file.
constexpr int kSaltBytes = 16;
constexpr int kKdfIterations = 64000;
constexpr int kKeyBytes = 32;

QByteArray saltOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray salt = f.read(kSaltBytes);
    return salt.size() == kSaltBytes ? salt : QByteArray();
}

bool isRawKey(const QString& key) {
    return key.size() == 2 * kKeyBytes + 3 && key.startsWith(QLatin1String("x'"), Qt::CaseInsensitive) &&
           key.endsWith(QLatin1Char('\''));
}

// Keys already derived (or being derived) in this process, by password and
// salt: a file's key is derived once however often it is opened.
class KeyCache {
  public:
    std::shared_future<QByteArray> derivation(const QByteArray& password, const QByteArray& salt, std::launch policy) {
        const QByteArray id = QByteArray::number(password.size()) + ':' + password + salt;
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = keys_.find(id);
        if (it != keys_.end())
            return it->second;
        if (keys_.size() >= kMaxKeys)
            keys_.clear();
        std::shared_future<QByteArray> f = std::async(policy, [password, salt] {
                                               return pbkdf2(Digest::Sha1, password, salt, kKdfIterations, kKeyBytes);
                                           }).share();
        keys_.emplace(id, f);
        return f;
    }

  private:
    static constexpr size_t kMaxKeys = 4096;
    std::mutex mutex_;
    std::map<QByteArray, std::shared_future<QByteArray>> keys_;
};

KeyCache& keyCache() {
    static KeyCache cache;
    return cache;
}

std::shared_future<QByteArray> keyDerivation(const QString& path, const QString& password, std::launch policy) {
    if (password.isEmpty() || isRawKey(password))
        return {};
    const QByteArray salt = saltOf(path);
    if (salt.isEmpty())
        return {};
    return keyCache().derivation(password.toUtf8(), salt, policy);
}

}  // namespace

sqlite3* openKeyed(const QString& path, const QString& password, int flags) {
    const QString key = fileKey(path, password);
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString m = engineMessage(db, path);
        sqlite3_close(db);
        throw Error(m);
    }
    const QByteArray k = key.toUtf8();
    if (sqlite3_key(db, k.constData(), k.size()) != SQLITE_OK) {
        const QString m = engineMessage(db, path);
        sqlite3_close(db);
        throw Error(m);
    }
    sqlite3_busy_timeout(db, 5000);
    // The key is only checked at the first read: do one now so a wrong key or
    // a file that is not a database fails here and not half-way through work.
    char* err = nullptr;
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err) != SQLITE_OK) {
        const QString m = zhMessage(sqlite3_errcode(db), QString::fromUtf8(err ? err : "cannot read"), path);
        sqlite3_free(err);
        sqlite3_close(db);
        throw Error(m);
    }
    return db;
}

// --- keys ------------------------------------------------------------------

QString fileKey(const QString& path, const QString& password) {
    std::shared_future<QByteArray> f = keyDerivation(path, password, std::launch::deferred);
    return f.valid() ? QStringLiteral("x'%1'").arg(QString::fromLatin1(f.get().toHex().toUpper())) : password;
}

void deriveKeyAhead(const QString& path, const QString& password) {
    (void)keyDerivation(path, password, std::launch::async);
}

// --- files -----------------------------------------------------------------

}  // namespace db
