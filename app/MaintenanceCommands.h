#pragma once
// `skelvar backup FILE` and `skelvar restore FILE`: the menu's backup and
// restore for offices that script their safety. They take the same paths as
// the menu and ask nothing. Exit 0 done, 1 refused or failed (the reason in
// Chinese on standard error), 2 usage.
#include <QStringList>

class QTextStream;

namespace app {

inline constexpr const char* kBackupUsage =
    "backup FILE                      备份数据库到 FILE，照片备份到 FILE.photos.zip（有照片时）";
inline constexpr const char* kRestoreUsage =
    "restore FILE                     用备份文件 FILE（及其 FILE.photos.zip）恢复数据库和照片，不再询问";

int backupCommand(const QStringList& args, QTextStream& out, QTextStream& err);
int restoreCommand(const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace app
