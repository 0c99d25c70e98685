#include "db/Connection.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QSet>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <system_error>

#include "db/Passwords.h"

namespace db {

namespace {

// The engine answers in English; the clerk reads what kind of failure it
// was in Chinese, and the engine's own words stay in brackets for the log.
QString resultText(int code) {
    switch (code & 0xff) {
        case SQLITE_PERM:
            return QStringLiteral("没有访问数据库的权限");
        case SQLITE_ABORT:
            return QStringLiteral("数据库操作已中止");
        case SQLITE_BUSY:
            return QStringLiteral("数据库正被其他程序使用");
        case SQLITE_LOCKED:
            return QStringLiteral("数据库表被锁定");
        case SQLITE_NOMEM:
            return QStringLiteral("内存不足");
        case SQLITE_READONLY:
            return QStringLiteral("数据库只读，不能写入");
        case SQLITE_INTERRUPT:
            return QStringLiteral("数据库操作被中断");
        case SQLITE_IOERR:
            return QStringLiteral("读写数据库文件失败");
        case SQLITE_CORRUPT:
            return QStringLiteral("数据库文件已损坏");
        case SQLITE_FULL:
            return QStringLiteral("磁盘空间不足，数据库无法写入");
        case SQLITE_CANTOPEN:
            return QStringLiteral("无法打开数据库文件");
        case SQLITE_PROTOCOL:
            return QStringLiteral("数据库锁定失败");
        case SQLITE_SCHEMA:
            return QStringLiteral("数据库结构已改变");
        case SQLITE_TOOBIG:
            return QStringLiteral("数据过大");
        case SQLITE_CONSTRAINT:
            return QStringLiteral("数据不符合数据库的约束");
        case SQLITE_MISMATCH:
            return QStringLiteral("数据类型不匹配");
        case SQLITE_MISUSE:
            return QStringLiteral("数据库使用有误");
        case SQLITE_NOLFS:
            return QStringLiteral("系统不支持大文件");
        case SQLITE_AUTH:
            return QStringLiteral("没有数据库操作的授权");
        case SQLITE_RANGE:
            return QStringLiteral("参数序号超出范围");
        case SQLITE_NOTADB:
            return QStringLiteral("不是数据库文件，或者数据库密码不对");
        default:
            return QStringLiteral("数据库错误");
    }
}

// "<Chinese>：<context> [<engine's English>]".
QString zhMessage(int code, const QString& english, const QString& context = {}) {
    const QString lead = context.isEmpty() ? resultText(code) : resultText(code) + QStringLiteral("：") + context;
    return QStringLiteral("%1 [%2]").arg(lead, english);
}

QString engineMessage(sqlite3* db, const QString& context = {}) {
    if (!db)
        return zhMessage(SQLITE_NOMEM, QStringLiteral("out of memory"), context);
    return zhMessage(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), context);
}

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

struct RegistryState {
    Settings settings;
    QSet<Connection*> connections;
};

RegistryState& registry() {
    static RegistryState state;
    return state;
}

}  // namespace

QString valueText(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return QString::number(v.toLongLong());
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
                return QString::number(static_cast<qint64>(d));
            return QString::number(d, 'g', QLocale::FloatingPointShortest);
        }
        default:
            return v.toString();
    }
}

// --- Row -------------------------------------------------------------------

int Row::indexOf(const QString& column) const {
    if (!names_)
        return -1;
    for (int i = 0; i < names_->size(); ++i)
        if (names_->at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Row::value(const QString& column) const {
    const int i = indexOf(column);
    if (i < 0)
        throw Error(QStringLiteral("查询结果中没有列 %1").arg(column));
    return values_.value(i);
}

QString Row::text(const QString& column) const { return valueText(value(column)); }
QString Row::text(int index) const { return valueText(values_.value(index)); }

const QStringList& Row::columns() const {
    static const QStringList none;
    return names_ ? *names_ : none;
}

// --- Statement -------------------------------------------------------------

Statement::Statement(sqlite3* db, const QString& sql) : db_(db) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &stmt_, nullptr) != SQLITE_OK) {
        const QString m = engineMessage(db);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw Error(m);
    }
    if (!stmt_)
        throw Error(QStringLiteral("数据库语句是空的"));
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_), names_(std::move(other.names_)) {
    other.stmt_ = nullptr;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, const QVariant& value) {
    int rc;
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = value.toByteArray();
                rc = sqlite3_bind_blob(stmt_, index, b.constData(), b.size(), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = value.toString().toUtf8();
                rc = sqlite3_bind_text(stmt_, index, t.constData(), t.size(), SQLITE_TRANSIENT);
            }
        }
    }
    if (rc != SQLITE_OK)
        throw Error(engineMessage(db_));
    return *this;
}

Statement& Statement::bindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    return *this;
}

bool Statement::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw Error(engineMessage(db_));
}

void Statement::run() {
    while (next()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::changes() const { return sqlite3_changes(db_); }

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int col) const { return QString::fromUtf8(sqlite3_column_name(stmt_, col)); }

QVariant Statement::value(int col) const {
    switch (sqlite3_column_type(stmt_, col)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt_, col)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, col));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col)),
                                              sqlite3_column_bytes(stmt_, col)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, col)),
                                       sqlite3_column_bytes(stmt_, col)));
        default:
            return QVariant();
    }
}

bool Statement::isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
qint64 Statement::integer(int col) const { return sqlite3_column_int64(stmt_, col); }
double Statement::real(int col) const { return sqlite3_column_double(stmt_, col); }
QByteArrayView Statement::utf8(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return QByteArrayView(text, text ? sqlite3_column_bytes(stmt_, col) : 0);
}

Row Statement::row() const {
    const int n = columnCount();
    if (!names_) {
        QStringList names;
        for (int i = 0; i < n; ++i)
            names << columnName(i);
        names_ = std::make_shared<const QStringList>(names);
    }
    QVariantList values;
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values << value(i);
    return Row(names_, values);
}

// --- Connection ------------------------------------------------------------

Connection::Connection() : settings_(Registry::settings()) { Registry::add(this); }

Connection::Connection(const Settings& settings) : settings_(settings), ownSettings_(true) { Registry::add(this); }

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

void Connection::setSettings(const Settings& settings) {
    close();
    settings_ = settings;
    ownSettings_ = true;
}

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
    return sqlite3_changes(db_);
}

void Connection::execScript(const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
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
    return s.next() ? s.value(0) : QVariant();
}

qint64 Connection::lastInsertId() { return sqlite3_last_insert_rowid(handle()); }

Connection::Transaction::Transaction(Connection& c) : c_(c) { c_.execScript(QStringLiteral("BEGIN IMMEDIATE")); }

Connection::Transaction::~Transaction() {
    if (!done_ && c_.isOpen())
        sqlite3_exec(c_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Connection::Transaction::commit() {
    c_.execScript(QStringLiteral("COMMIT"));
    done_ = true;
}

// --- Registry --------------------------------------------------------------

void Registry::setSettings(const Settings& settings) {
    registry().settings = settings;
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

void Registry::reopenAll() { setSettings(registry().settings); }

int Registry::openCount() {
    int n = 0;
    for (Connection* c : std::as_const(registry().connections))
        n += c->isOpen() ? 1 : 0;
    return n;
}

void Registry::add(Connection* c) { registry().connections.insert(c); }
void Registry::remove(Connection* c) { registry().connections.remove(c); }

// --- keys ------------------------------------------------------------------

QString fileKey(const QString& path, const QString& password) {
    std::shared_future<QByteArray> f = keyDerivation(path, password, std::launch::deferred);
    return f.valid() ? QStringLiteral("x'%1'").arg(QString::fromLatin1(f.get().toHex().toUpper())) : password;
}

void deriveKeyAhead(const QString& path, const QString& password) {
    (void)keyDerivation(path, password, std::launch::async);
}

// --- files -----------------------------------------------------------------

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
