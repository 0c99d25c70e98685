// Prepared statements, their values and rows.
#include "db/Connection.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QLocale>

#include <cmath>

#include "db/EngineAccess.h"

namespace db {

// Null or invalid gives empty text. A whole-number double below 1e15 in magnitude prints with no
// decimal part, so 3.0 becomes 3, while 2.5 stays 2.5 and 1e20 keeps its shortest round-trip form.
QString valueText(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return QString::number(v.toLongLong());
        case QMetaType::Double: {
            const double d = v.toDouble();
            // isfinite excludes NaN and infinity, and the 1e15 bound keeps the qint64 cast in
            // range.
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
    // Case-insensitive linear scan; when two result columns share a name, the first one wins.
    for (int i = 0; i < names_->size(); ++i)
        if (names_->at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Row::value(const QString& column) const {
    const int i = indexOf(column);
    // A missing name throws instead of giving an empty value, so a misspelt column shows up as an
    // error. text(int) instead returns empty for an out-of-range index.
    if (i < 0)
        throw Error(QStringLiteral("查询结果中没有列 %1").arg(column));
    return values_.value(i);
}

QString Row::text(const QString& column) const { return valueText(value(column)); }
QString Row::text(int index) const { return valueText(values_.value(index)); }

const QStringList& Row::columns() const {
    // A function-local static gives callers a reference that stays valid when the row has no
    // names.
    static const QStringList none;
    return names_ ? *names_ : none;
}

// --- Statement -------------------------------------------------------------

Statement::Statement(sqlite3* db, const QString& sql) : db_(db) {
    const QByteArray text = sql.toUtf8();
    // The engine message is read first, while the error is still current. Any statement left
    // behind is then finalized before throwing.
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &stmt_, nullptr) != SQLITE_OK) {
        const QString m = engineMessage(db);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw Error(m);
    }
    // Text holding only whitespace or comments prepares as OK but gives no statement, so it is
    // treated as an error.
    if (!stmt_)
        throw Error(QStringLiteral("数据库语句是空的"));
}

// The moved-from object keeps a null stmt_, which sqlite3_finalize accepts, so both destructors
// can run.
Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_), names_(std::move(other.names_)) {
    other.stmt_ = nullptr;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// Indexes are 1-based. Bool and UInt are bound as 64-bit integers, with true as 1; any other type
// is bound as UTF-8 text via toString. SQLITE_TRANSIENT makes SQLite copy the bytes, which is
// needed because b and t die at the end of their block.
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

// Any step result other than a row or done becomes an Error carrying the engine's message.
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

// Clearing the bindings means a parameter left unbound on the next use is NULL, not the previous
// row's value.
void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

// sqlite3_changes reports the most recent statement on the whole connection, not only this one.
int Statement::changes() const { return sqlite3_changes(db_); }

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int col) const { return QString::fromUtf8(sqlite3_column_name(stmt_, col)); }

// Integers come back as qint64. NULL comes back as an invalid QVariant, which valueText turns into
// empty text.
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
// NULL gives a null pointer, mapped here to an empty view. The view points into SQLite's memory
// and is valid only until the next step, reset or finalize.
QByteArrayView Statement::utf8(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return QByteArrayView(text, text ? sqlite3_column_bytes(stmt_, col) : 0);
}

Statement::Stored Statement::stored(int col) const {
    switch (sqlite3_column_type(stmt_, col)) {
        case SQLITE_INTEGER:
            return Stored::Integer;
        case SQLITE_FLOAT:
            return Stored::Real;
        case SQLITE_TEXT:
            return Stored::Text;
        case SQLITE_BLOB:
            return Stored::Blob;
        default:
            return Stored::Null;
    }
}

QByteArrayView Statement::blob(int col) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
    return QByteArrayView(bytes, bytes ? sqlite3_column_bytes(stmt_, col) : 0);
}

// Column names are read once and shared through names_ by every Row of this statement. Values are
// copied into each Row, so a Row survives later steps.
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

}  // namespace db
