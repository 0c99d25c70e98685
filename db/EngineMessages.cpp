// The engine's failures in the clerk's words.
#include "db/EngineAccess.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace db {

// The engine answers in English; the clerk reads what kind of failure it
// was in Chinese, and the engine's own words stay in brackets for the log.
QString resultText(int code) {
    // Masking with 0xff turns an extended result code into its primary code, so every variant of a
    // kind gets that kind's text: SQLITE_IOERR_READ is 266, and 266 & 0xff is 10, SQLITE_IOERR.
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
        // SQLCipher reports a wrong key with the same code as a file that is not a database, so
        // this one case has to cover both.
        case SQLITE_NOTADB:
            return QStringLiteral("不是数据库文件，或者数据库密码不对");
        // Codes without a case of their own land here, among them SQLITE_ERROR and SQLITE_OK.
        default:
            return QStringLiteral("数据库错误");
    }
}

// "<Chinese>：<context> [<engine's English>]".
QString zhMessage(int code, const QString& english, const QString& context) {
    // The full-width colon and the context are added only when there is a context, so an empty one
    // leaves no dangling colon.
    const QString lead = context.isEmpty() ? resultText(code) : resultText(code) + QStringLiteral("：") + context;
    // The two-argument arg() substitutes both values in one pass, so a "%1" or "%2" inside the
    // context is not expanded again by the engine's text.
    return QStringLiteral("%1 [%2]").arg(lead, english);
}

QString engineMessage(sqlite3* db, const QString& context) {
    // sqlite3_open_v2 leaves the handle null only when it cannot allocate the connection, and then
    // there is no handle to ask, so the message is built as out of memory.
    if (!db)
        return zhMessage(SQLITE_NOMEM, QStringLiteral("out of memory"), context);
    // Error code and message are the connection's latest failure: callers must build the message
    // before any further call on db or sqlite3_close, as the callers in FileCopies.cpp and
    // FileKeys.cpp do.
    return zhMessage(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), context);
}

}  // namespace db
