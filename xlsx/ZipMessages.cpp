/*
 * Turns libzip error states into text for users. zipCodeText maps one ZIP_ER_* code to a fixed
 * Chinese phrase. zipMessage puts a phrase first, either that one or a disk-full phrase when the
 * underlying errno calls for it, and follows it with libzip's own description. The int overload
 * wraps a bare code in a temporary zip_error_t, so both overloads share one formatting path.
 */
#include "xlsx/ZipMessages.h"

#include <cerrno>

namespace xlsx {

// What went wrong inside libzip, in words the clerk reads; libzip's own
// English follows in brackets for whoever reads the log.
QString zipCodeText(int code) {
    // Any code without a case, ZIP_ER_OK among them, falls through to the default phrase, so the
    // caller always gets a non-empty string.
    switch (code) {
        case ZIP_ER_MULTIDISK:
            return QStringLiteral("不支持分卷压缩文件");
        case ZIP_ER_RENAME:
            return QStringLiteral("无法重命名临时文件");
        case ZIP_ER_CLOSE:
            return QStringLiteral("无法关闭压缩文件");
        case ZIP_ER_SEEK:
            return QStringLiteral("定位失败");
        case ZIP_ER_READ:
            return QStringLiteral("读取失败");
        case ZIP_ER_WRITE:
            return QStringLiteral("写入失败");
        case ZIP_ER_CRC:
            return QStringLiteral("校验和错误");
        case ZIP_ER_ZIPCLOSED:
            return QStringLiteral("压缩文件已关闭");
        case ZIP_ER_NOENT:
            return QStringLiteral("文件不存在");
        case ZIP_ER_EXISTS:
            return QStringLiteral("文件已存在");
        case ZIP_ER_OPEN:
            return QStringLiteral("无法打开");
        case ZIP_ER_TMPOPEN:
            return QStringLiteral("无法创建临时文件");
        case ZIP_ER_ZLIB:
            return QStringLiteral("解压失败");
        case ZIP_ER_MEMORY:
            return QStringLiteral("内存不足");
        case ZIP_ER_CHANGED:
            return QStringLiteral("条目已被修改");
        case ZIP_ER_COMPNOTSUPP:
            return QStringLiteral("不支持的压缩方式");
        case ZIP_ER_EOF:
            return QStringLiteral("文件意外结束");
        case ZIP_ER_INVAL:
            return QStringLiteral("参数无效");
        case ZIP_ER_NOZIP:
            return QStringLiteral("不是压缩文件");
        case ZIP_ER_INTERNAL:
            return QStringLiteral("内部错误");
        case ZIP_ER_INCONS:
            return QStringLiteral("压缩文件结构不一致");
        case ZIP_ER_REMOVE:
            return QStringLiteral("无法删除文件");
        case ZIP_ER_DELETED:
            return QStringLiteral("条目已被删除");
        case ZIP_ER_ENCRNOTSUPP:
            return QStringLiteral("不支持加密");
        case ZIP_ER_RDONLY:
            return QStringLiteral("压缩文件只读");
        case ZIP_ER_NOPASSWD:
            return QStringLiteral("没有提供密码");
        case ZIP_ER_WRONGPASSWD:
            return QStringLiteral("密码错误");
        case ZIP_ER_OPNOTSUPP:
            return QStringLiteral("不支持的操作");
        case ZIP_ER_INUSE:
            return QStringLiteral("资源仍在使用");
        case ZIP_ER_TELL:
            return QStringLiteral("无法取得文件位置");
        case ZIP_ER_COMPRESSED_DATA:
            return QStringLiteral("压缩数据无效");
        case ZIP_ER_CANCELLED:
            return QStringLiteral("操作已取消");
        default:
            return QStringLiteral("未知错误");
    }
}

// The system code is read only when its type is ZIP_ET_SYS, since only then is it an errno; for
// other types it could be, for instance, a zlib status that happens to equal ENOSPC.
QString zipMessage(zip_error_t* error) {
    // A write that failed for want of room says so first: the clerk can
    // free some, whatever libzip was doing at the time.
    const int system = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
    // Example: a ZIP_ER_WRITE whose errno is ENOSPC yields the disk-full phrase instead of "写入失败",
    // with libzip's text still in brackets. EDQUOT, an exceeded quota, counts the same because
    // freeing space helps there too.
    const QString lead = system == ENOSPC || system == EDQUOT
                             ? QStringLiteral("磁盘空间不足")
                             : zipCodeText(zip_error_code_zip(error));
    // The two-string arg() fills both placeholders in one pass, so a "%1" inside libzip's text is
    // left as written.
    return QStringLiteral("%1 [%2]").arg(lead, QString::fromUtf8(zip_error_strerror(error)));
}

// A code that zip_open returns carries no zip_error_t, so one is built here. libzip fills in the
// current errno for system-type codes, which lets the disk-full check still apply.
QString zipMessage(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = zipMessage(&error);
    // zip_error_fini frees the string zip_error_strerror built. The QString already holds its own
    // copy, so text stays valid.
    zip_error_fini(&error);
    return text;
}

}  // namespace xlsx
