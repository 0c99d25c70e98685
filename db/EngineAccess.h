#pragma once
// What the files of db/ share about the engine and not with the rest of the
// program: the engine's failures in the clerk's words, and opening a file
// with the key derived from its password.
#include <QString>

struct sqlite3;

namespace db {

// The Chinese for an engine result code ("磁盘空间不足，数据库无法写入").
QString resultText(int code);
// "<Chinese>：<context> [<engine's English>]".
QString zhMessage(int code, const QString& english, const QString& context = {});
// The same for the last failure of `db`.
QString engineMessage(sqlite3* db, const QString& context = {});

// Opens the file at `path` with the key derived from `password` (see
// fileKey) and reads its schema once, so a wrong key or a file that is no
// database fails here. Throws db::Error.
sqlite3* openKeyed(const QString& path, const QString& password, int flags);

}  // namespace db
