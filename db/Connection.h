#pragma once
// Our access to the survey database: SQLCipher behind a small RAII wrapper.
// Values only ever reach SQL as bound parameters.
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "errors/Error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Engine errors, with the engine's message.
class Error : public errors::Error {
  public:
    using errors::Error::Error;
};

struct Settings {
    QString path;         // database file
    QString key;          // SQLCipher key
    bool create = false;  // create the file when it does not exist
};

// One row of a query result; columns by index or by name (without regard
// to case, as the survey SQL spells names both ways).
class Row {
  public:
    Row() = default;
    Row(std::shared_ptr<const QStringList> names, QVariantList values)
        : names_(std::move(names)), values_(std::move(values)) {}
    int size() const { return values_.size(); }
    int indexOf(const QString& column) const;
    QVariant value(int index) const { return values_.value(index); }
    QVariant value(const QString& column) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }
    // Text of a value: "" for NULL, numbers in their shortest form.
    QString text(const QString& column) const;
    QString text(int index) const;
    qint64 integer(const QString& column) const { return value(column).toLongLong(); }
    double real(const QString& column) const { return value(column).toDouble(); }
    const QStringList& columns() const;

  private:
    std::shared_ptr<const QStringList> names_;
    QVariantList values_;
};

// Text of a stored value: "" for NULL, integers without decimals, reals in
// their shortest round-trip form ("12.5", not "12.500000").
QString valueText(const QVariant& v);

// A prepared statement; finalized when it goes out of scope.
class Statement {
  public:
    Statement(sqlite3* db, const QString& sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    // 1-based, like SQLite. A null QVariant binds NULL; integers, doubles
    // and booleans bind as numbers; everything else as text.
    Statement& bind(int index, const QVariant& value);
    Statement& bindAll(const QVariantList& values);
    // Steps once; true when a row is ready.
    bool next();
    // Steps to the end, for statements without rows.
    void run();
    // Clears the bindings too, ready for the next run.
    void reset();
    // Rows changed by the last run of this statement's connection.
    int changes() const;

    int columnCount() const;
    QString columnName(int col) const;
    QVariant value(int col) const;
    bool isNull(int col) const;
    QString text(int col) const { return valueText(value(col)); }
    qint64 integer(int col) const;
    double real(int col) const;
    // The column's text as stored (UTF-8), without a copy: valid until the
    // next step. For loops over many rows that only compare a key.
    QByteArrayView utf8(int col) const;
    // What the engine holds in the column, and a blob's bytes without a copy
    // (valid until the next step): for reading many values without a
    // QVariant each.
    enum class Stored { Null, Integer, Real, Text, Blob };
    Stored stored(int col) const;
    QByteArrayView blob(int col) const;
    Row row() const;

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    mutable std::shared_ptr<const QStringList> names_;
};

// A connection that opens itself at its first statement with the settings
// of the registry (or its own), and registers itself so the main window can
// close every connection before it replaces the database file.
class Connection {
  public:
    Connection();
    explicit Connection(const Settings& settings);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void close();
    bool isOpen() const { return db_ != nullptr; }
    void setSettings(const Settings& settings);
    const Settings& settings() const { return settings_; }

    Statement prepare(const QString& sql);
    // Runs one statement and returns the number of changed rows.
    int exec(const QString& sql, const QVariantList& params = {});
    // Runs several statements without parameters (schema scripts).
    void execScript(const QString& sql);
    QList<Row> query(const QString& sql, const QVariantList& params = {});
    // First column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertId();

    // Opens now; throws db::Error when the file cannot be opened with the key
    // or is not a database.
    sqlite3* handle();

    // All or nothing: rolls back unless commit() was called.
    class Transaction {
      public:
        explicit Transaction(Connection& c);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

      private:
        Connection& c_;
        bool done_ = false;
    };

  private:
    Settings settings_;
    bool ownSettings_ = false;
    sqlite3* db_ = nullptr;
    friend class Registry;
};

class Registry {
  public:
    // The settings every connection without its own settings uses.
    static void setSettings(const Settings& settings);
    static Settings settings();
    // Closes every connection of the program.
    static void closeAll();
    // Hands the current settings back to every connection; each opens again
    // at its next statement.
    static void reopenAll();
    static int openCount();

  private:
    friend class Connection;
    static void add(Connection* c);
    static void remove(Connection* c);
};

// The key SQLCipher reads the database file at `path` with when its
// password is `password`: derived from the password and the salt that
// starts the file, as "x'<hex>'", which SQLCipher takes as it stands. Each
// password and salt is derived once per process (a connection opened again,
// a second connection, an attached file). The password itself when the file
// has no salt yet (it does not exist or is empty) or the password is such a
// key already. Every function here that takes a key takes either.
QString fileKey(const QString& path, const QString& password);
// Starts deriving fileKey(path, password) on another thread, so it is ready
// when the file is opened or attached (the next package of a batch while
// this one is merged).
void deriveKeyAhead(const QString& path, const QString& password);

// Opens the file at `path` with `key` and checks it reads as a database;
// false (with the reason in `error`) when it does not.
bool canOpen(const QString& path, const QString& key, QString* error = nullptr);

// Copies a database consistently with SQLite's online backup; the target is
// written with the same key. The copy is written beside the target and put
// in its place only when complete, so a failure leaves an existing target
// file as it was. Throws db::Error.
void backupTo(Connection& source, const QString& targetPath);

// What PRAGMA integrity_check finds in the database file at `path` opened
// read-only with `key`: empty when the file is sound, else the engine's
// findings (at most `limit`). Throws db::Error when the file does not open
// as a database with that key.
QStringList integrityProblems(const QString& path, const QString& key, int limit = 10);

// Writes the database file `sourcePath` (keyed with the target's key) into
// the database of `target` with SQLite's online backup. It is one write
// transaction of the target: a failure leaves the target as it was, and any
// other connection to the same file, in this program or another, sees the
// old content or the new one, never a file swapped under its feet. Throws
// db::Error.
void restoreFrom(Connection& target, const QString& sourcePath);

// Copies the database file `sourcePath` (keyed with `sourceKey`) to
// `targetPath` keyed with `targetKey`, replacing the target only when the
// copy is complete. The delivered blank database is keyed with the default
// key; an installation with its own key needs its copy re-keyed before use.
// Throws db::Error.
void copyRekeyed(const QString& sourcePath, const QString& sourceKey, const QString& targetPath,
                 const QString& targetKey);

}  // namespace db
