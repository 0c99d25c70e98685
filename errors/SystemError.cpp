/*
 * Turns errno values into fixed Chinese phrases that do not depend on the machine's locale.
 * Disk-full causes are checked first, and the result feeds the single "cannot write path: cause"
 * message.
 */
#include "errors/SystemError.h"

#include <cerrno>

namespace errors {

// A full user quota (EDQUOT) is reported the same way as a full disk.
bool isDiskFull(int errnoValue) { return errnoValue == ENOSPC || errnoValue == EDQUOT; }

QString systemErrorText(int errnoValue) {
    if (isDiskFull(errnoValue))
        return QStringLiteral("磁盘空间不足");
    switch (errnoValue) {
        case EACCES:
        case EPERM:
            return QStringLiteral("没有写入权限");
        case EROFS:
            return QStringLiteral("磁盘只读");
        case ENOENT:
            return QStringLiteral("文件夹不存在");
        case ENOTDIR:
            return QStringLiteral("路径中有一部分不是文件夹");
        case EISDIR:
            return QStringLiteral("这是一个文件夹");
        case EFBIG:
            return QStringLiteral("文件过大");
        case EIO:
            return QStringLiteral("磁盘读写出错");
        case ENAMETOOLONG:
            return QStringLiteral("文件名过长");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("打开的文件过多");
        case EPIPE:
            return QStringLiteral("输出已被关闭");
        default:
            // Any other code keeps its number; for example, an errno of 9999 gives the fallback
            // text ending in 9999.
            return QStringLiteral("系统错误 %1").arg(errnoValue);
    }
}

QString cannotWrite(const QString& path, int errnoValue) {
    // The two-argument arg fills %1 and %2 in one pass, so a '%' inside the path is not
    // substituted again.
    return QStringLiteral("无法写入 %1：%2").arg(path, systemErrorText(errnoValue));
}

}  // namespace errors
