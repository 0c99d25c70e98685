#include "xlsx/Packager.h"
#include "xlsx/ZipMessages.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include <ctime>

#include <QFile>
#include <QFileInfo>
#include <QDir>

#include "xlsx/Error.h"

namespace xlsx {

namespace {

QByteArray fileStart(const QString& path, int n) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(n);
}

// Reads one member as it inflates, never holding more than it really
// holds: the size a member declares is not trusted for reserving memory
// beyond what its compressed size makes plausible, and a member that ends
// early or runs past its declared size is damaged.
std::string readMember(zip_file_t* zf, zip_uint64_t declared, zip_uint64_t compressed, size_t memberCap,
                       size_t totalLeft, const QString& file, const QString& member) {
    const QString shown = QStringLiteral("“%1”中的 %2").arg(file, member);
    struct Closer {
        zip_file_t* f;
        ~Closer() { zip_fclose(f); }
    } closer{zf};
    // Inflated through a small buffer into one string whose room is reserved
    // once, so each byte is copied and faulted in once (pieces joined at the
    // end, or a string grown by doubling, touched fresh memory for the member
    // two or three times over). Worksheet text deflates to a twentieth at
    // most; a member that claims more than that of its compressed size only
    // gets room as its bytes really come.
    constexpr zip_uint64_t kPlausibleRatio = 32;
    std::string data;
    data.reserve(size_t(
        std::min({declared, compressed * kPlausibleRatio + 4096, zip_uint64_t(memberCap), zip_uint64_t(totalLeft)})));
    std::vector<char> buffer(size_t(std::min<zip_uint64_t>(declared + 1, zip_uint64_t(256) << 10)));
    for (;;) {
        const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
        if (n < 0)
            throw Error(QStringLiteral("无法读取%1：%2").arg(shown, zipMessage(zip_file_get_error(zf))));
        if (n == 0)
            break;
        if (data.size() + size_t(n) > declared)
            throw Error(QStringLiteral("文件已损坏：%1 超出了记录的 %2 字节").arg(shown).arg(declared));
        if (data.size() + size_t(n) > memberCap || data.size() + size_t(n) > totalLeft)
            throw Error(QStringLiteral("%1 过大，无法读取").arg(shown));
        data.append(buffer.data(), size_t(n));
    }
    if (data.size() != declared)
        throw Error(QStringLiteral("文件已损坏：%1 只有 %2 字节，少于记录的 %3 字节")
                        .arg(shown)
                        .arg(data.size())
                        .arg(declared));
    return data;
}

}  // namespace

bool looksLikeZip(const QString& path) { return fileStart(path, 4) == QByteArray("PK\x03\x04", 4); }

bool looksLikeCompoundFile(const QString& path) {
    return fileStart(path, 8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

bool isSafePartName(const std::string& name) {
    if (name.empty() || name.size() > 1024 || name.front() == '/')
        return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos)
            slash = name.size();
        const std::string segment = name.substr(start, slash - start);
        if (segment == ".." || segment == ".")
            return false;
        if (segment.find(':') != std::string::npos)
            return false;
        start = slash + 1;
    }
    return true;
}

std::map<std::string, std::string> readPackage(const QString& path, const PackageLimits& limits) {
    const QString shown = QFileInfo(path).fileName();
    int errorCode = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &errorCode);
    if (!za) {
        const QString m = zipMessage(errorCode);
        throw Error(QStringLiteral("无法读取工作簿“%1”：%2").arg(shown, m));
    }
    struct Closer {
        zip_t* z;
        ~Closer() { zip_discard(z); }
    } closer{za};

    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count > limits.maxMembers)
        throw Error(QStringLiteral("文件“%1”中的文件过多，不是工作簿").arg(shown));
    std::map<std::string, std::string> parts;
    size_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0)
            throw Error(QStringLiteral("工作簿“%1”已损坏：%2").arg(shown, zipMessage(zip_get_error(za))));
        const std::string name = st.name ? st.name : "";
        if (!name.empty() && name.back() == '/')
            continue;  // folder entry
        if (!isSafePartName(name))
            throw Error(QStringLiteral("工作簿“%1”中的文件名不安全：%2").arg(shown, QString::fromUtf8(name.c_str())));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw Error(QStringLiteral("工作簿“%1”已加密，无法读取").arg(shown));
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > limits.maxMemberSize || total + st.size > limits.maxTotalSize)
            throw Error(QStringLiteral("工作簿“%1”中的 %2 过大，无法读取").arg(shown, QString::fromUtf8(name.c_str())));
        zip_file_t* zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!zf)
            throw Error(QStringLiteral("工作簿“%1”已损坏：%2").arg(shown, zipMessage(zip_get_error(za))));
        const zip_uint64_t compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        std::string data = readMember(zf, st.size, compressed, limits.maxMemberSize, limits.maxTotalSize - total, shown,
                                      QString::fromUtf8(name.c_str()));
        total += data.size();
        if (!parts.emplace(name, std::move(data)).second)
            throw Error(QStringLiteral("工作簿“%1”中的 %2 出现了两次").arg(shown, QString::fromUtf8(name.c_str())));
    }
    return parts;
}

void writePackage(const QString& path, const std::vector<PackagePart>& parts) {
    const QString shown = QFileInfo(path).fileName();
    // Written beside the target first, so a failure leaves the old file whole.
    const QString temp = path + QStringLiteral(".saving");
    QFile::remove(temp);
    int errorCode = 0;
    zip_t* za = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!za) {
        const QString m = zipMessage(errorCode);
        throw Error(QStringLiteral("无法写入“%1”：%2").arg(shown, m));
    }
    auto failWith = [&](const QString& m) {
        zip_discard(za);
        QFile::remove(temp);
        throw Error(QStringLiteral("无法写入“%1”：%2").arg(shown, m));
    };
    for (const PackagePart& part : parts) {
        zip_source_t* src = zip_source_buffer(za, part.data->data(), part.data->size(), 0);
        if (!src)
            failWith(zipMessage(zip_get_error(za)));
        const zip_int64_t idx = zip_file_add(za, part.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            zip_source_free(src);
            failWith(zipMessage(zip_get_error(za)));
        }
        // Pictures are compressed already.
        const bool stored = part.name.ends_with(".png") || part.name.ends_with(".jpeg") || part.name.ends_with(".jpg");
        // Level 6, zlib's default: libzip would otherwise take 9, twice the time for a few percent.
        zip_set_file_compression(za, zip_uint64_t(idx), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stored ? 0 : 6);
        zip_file_set_mtime(za, zip_uint64_t(idx), time(nullptr), 0);
    }
    if (zip_close(za) != 0)
        failWith(zipMessage(zip_get_error(za)));
    putWrittenInPlace(temp, path);
}

void putWrittenInPlace(const QString& temp, const QString& path) {
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0)
        return;
    const int why = errno;
    QFile::remove(temp);
    // The C library's words follow the machine's locale; the clerk's do not.
    const QString cause = why == ENOSPC || why == EDQUOT ? QStringLiteral("磁盘空间不足")
                                                         : QStringLiteral("系统错误 %1").arg(why);
    throw Error(QStringLiteral("无法替换“%1”：%2").arg(QFileInfo(path).fileName(), cause));
}

}  // namespace xlsx
