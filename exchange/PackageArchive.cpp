#include "exchange/PackageArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "errors/SystemError.h"
#include "exchange/ExchangeError.h"
#include "settings/WholeFile.h"
#include "xlsx/ZipMessages.h"

namespace exchange {

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, FileCloser>;

// Members smaller than this are never judged by their ratio: a page of
// zeros compresses a thousandfold and harms nobody.
constexpr qint64 kRatioFloorBytes = qint64(1) << 20;

QString zipMessage(zip_error_t* error) { return xlsx::zipMessage(error); }

QString zipMessage(zip_t* z) { return zipMessage(zip_get_error(z)); }

ZipPtr openForReading(const QString& zipPath) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            throw Error(QStringLiteral("不是完整的 zip 压缩文件"));
        const QString text = xlsx::zipMessage(code);
        throw Error(QStringLiteral("无法打开压缩文件：%1").arg(text));
    }
    return ZipPtr(z);
}

bool isLink(zip_t* z, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// The bare name a member is unpacked under, or an empty text for a folder
// entry. Anything that could reach outside the unpack folder is refused
// rather than cleaned up: a package we made never holds such a name.
QString checkedName(const QString& raw) {
    const auto refuse = [&raw]() { return Error(QStringLiteral("压缩文件中的文件名不安全：%1").arg(raw)); };
    if (raw.isEmpty() || raw.startsWith(u'/') || raw.contains(u'\\') || raw.contains(u':') || raw.contains(QChar(0)))
        throw refuse();
    if (raw.endsWith(u'/'))
        return {};
    const QStringList parts = raw.split(u'/');
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            throw refuse();
    return parts.last();
}

void inflate(zip_t* z, zip_uint64_t index, const QString& target, const ArchiveLimits& limits, qint64& total) {
    ZipFilePtr in(zip_fopen_index(z, index, 0));
    if (!in)
        throw Error(QStringLiteral("压缩文件已损坏：%1").arg(zipMessage(z)));
    // Written straight through the system calls, so that every write and the
    // close are checked: a member cut short by a full disk is never read as
    // if it were whole.
    settings::WholeFile out(target);
    qint64 memberBytes = 0;
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
        if (n < 0)
            throw Error(QStringLiteral("压缩文件已损坏：%1").arg(zipMessage(zip_file_get_error(in.get()))));
        if (n == 0)
            break;
        memberBytes += n;
        total += n;
        if (memberBytes > limits.memberBytes)
            throw Error(QStringLiteral("压缩文件中的文件过大（超过 %1 字节）").arg(limits.memberBytes));
        if (total > limits.totalBytes)
            throw Error(QStringLiteral("压缩文件解压后过大（超过 %1 字节）").arg(limits.totalBytes));
        if (!out.write(QByteArrayView(buffer, qsizetype(n))))
            throw Error(out.error());
    }
    if (!out.commit())
        throw Error(out.error());
}

// What the archive's directory says of a member, before a byte is inflated.
struct Declared {
    qint64 size = 0;        // inflated
    qint64 compressed = 0;  // as stored
};

Declared declaredSize(zip_t* z, zip_uint64_t index) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, index, 0, &st) != 0)
        throw Error(QStringLiteral("压缩文件已损坏：%1").arg(zipMessage(z)));
    Declared d;
    if (st.valid & ZIP_STAT_SIZE)
        d.size = qint64(st.size);
    if (st.valid & ZIP_STAT_COMP_SIZE)
        d.compressed = qint64(st.comp_size);
    return d;
}

// Sizes are checked before unpacking: what the directory declares must fit
// the caps and the free space of the folder, and no member may claim to
// grow more than a real package's ever does (a few hundred bytes of a
// crafted archive can declare gigabytes of zeros).
void checkDeclaredSizes(zip_t* z, const QList<QPair<zip_uint64_t, QString>>& members, const QString& folder,
                        const ArchiveLimits& limits) {
    qint64 total = 0;
    for (const auto& [index, name] : members) {
        const Declared d = declaredSize(z, index);
        if (d.size > limits.memberBytes)
            throw Error(QStringLiteral("压缩文件中的文件过大（超过 %1 字节）").arg(limits.memberBytes));
        if (d.size > kRatioFloorBytes && d.size > qint64(limits.compressionRatio) * qMax<qint64>(d.compressed, 1))
            throw Error(QStringLiteral("压缩文件已损坏：%1 的压缩比异常（%2 字节压缩为 %3 字节）")
                            .arg(name)
                            .arg(d.size)
                            .arg(d.compressed));
        total += d.size;
    }
    if (total > limits.totalBytes)
        throw Error(QStringLiteral("压缩文件解压后过大（超过 %1 字节）").arg(limits.totalBytes));
    const QStorageInfo disk(folder);
    const qint64 available = disk.isValid() ? disk.bytesAvailable() : -1;
    if (available >= 0 && total > available)
        throw Error(QStringLiteral("磁盘空间不足：解压需要 %1 字节，%2 只剩 %3 字节")
                        .arg(total)
                        .arg(QDir::toNativeSeparators(folder))
                        .arg(available));
}

// The names of the archive's members, every one checked before anything is
// written; `keepFolders` keeps the folders below the target (a photo
// backup), otherwise members land flat (a report package).
QList<QPair<zip_uint64_t, QString>> checkedMembers(zip_t* z, const ArchiveLimits& limits, bool keepFolders) {
    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count <= 0)
        throw Error(QStringLiteral("压缩文件是空的"));
    if (count > limits.members)
        throw Error(QStringLiteral("压缩文件中的文件过多（超过 %1 个）").arg(limits.members));
    QList<QPair<zip_uint64_t, QString>> members;
    QSet<QString> seen;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        const char* raw = zip_get_name(z, i, ZIP_FL_ENC_GUESS);
        if (!raw)
            throw Error(QStringLiteral("压缩文件已损坏：%1").arg(zipMessage(z)));
        const QString rawName = QString::fromUtf8(raw);
        const QString bare = checkedName(rawName);
        if (isLink(z, i))
            throw Error(QStringLiteral("压缩文件中含有链接：%1").arg(rawName));
        if (bare.isEmpty())
            continue;
        const QString name = keepFolders ? rawName : bare;
        if (seen.contains(name.toLower()))
            throw Error(QStringLiteral("压缩文件中有重名的文件：%1").arg(name));
        seen.insert(name.toLower());
        members.append({i, name});
    }
    if (members.isEmpty())
        throw Error(QStringLiteral("压缩文件是空的"));
    return members;
}

QList<UnpackedMember> unpack(const QString& zipPath, const QString& folder, const ArchiveLimits& limits,
                             bool keepFolders) {
    ZipPtr z = openForReading(zipPath);
    const QList<QPair<zip_uint64_t, QString>> members = checkedMembers(z.get(), limits, keepFolders);
    checkDeclaredSizes(z.get(), members, folder, limits);
    QList<UnpackedMember> unpacked;
    qint64 total = 0;
    for (const auto& [index, name] : members) {
        const QString target = QDir(folder).filePath(name);
        if (keepFolders && !QDir().mkpath(QFileInfo(target).absolutePath()))
            throw Error(QStringLiteral("无法创建文件夹：%1").arg(QFileInfo(target).absolutePath()));
        inflate(z.get(), index, target, limits, total);
        unpacked.append({name, target});
    }
    return unpacked;
}

}  // namespace

QList<UnpackedMember> unpackArchive(const QString& zipPath, const QString& folder, const ArchiveLimits& limits) {
    return unpack(zipPath, folder, limits, false);
}

QList<UnpackedMember> unpackArchiveTree(const QString& zipPath, const QString& folder, const ArchiveLimits& limits) {
    return unpack(zipPath, folder, limits, true);
}

void writeArchive(const QString& zipPath, const QList<ArchiveEntry>& entries) {
    const QString partial = zipPath + QStringLiteral(".partial");
    QFile::remove(partial);
    const auto fail = [&partial](const QString& why) {
        QFile::remove(partial);
        return Error(why);
    };
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) {
        const QString why = xlsx::zipMessage(code);
        throw fail(QStringLiteral("无法创建压缩文件 %1：%2").arg(zipPath, why));
    }
    for (const ArchiveEntry& e : entries) {
        zip_source_t* source = zip_source_file(z, QFile::encodeName(e.file).constData(), 0, -1);
        if (!source || zip_file_add(z, e.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            const QString why = zipMessage(z);
            if (source)
                zip_source_free(source);
            zip_discard(z);
            throw fail(QStringLiteral("无法加入 %1：%2").arg(e.file, why));
        }
    }
    // The files are read only now, while the archive is written.
    if (zip_close(z) != 0) {
        const QString why = zipMessage(z);
        zip_discard(z);
        throw fail(QStringLiteral("无法写入压缩文件 %1：%2").arg(zipPath, why));
    }
    // One step that replaces an earlier file: a failure leaves it whole.
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(zipPath).constData()) != 0)
        throw fail(errors::cannotWrite(zipPath, errno));
}

}  // namespace exchange
