/*
 * Prepares an unpacked data package for import: it makes a private work folder under the program
 * folder's temp directory, and it splits the members into the one data file and the photos,
 * refusing packages it cannot take.
 */
#include "exchange/PackageMembers.h"

#include <QDir>

#include "exchange/PackageRefusal.h"

namespace exchange {

std::unique_ptr<QTemporaryDir> unpackFolder(const QString& programFolder) {
    // The program folder is joined without a separator, so it must end with one: "C:/app/" gives
    // "C:/app/temp", but "C:/app" would give "C:/apptemp".
    const QString temp = programFolder + QStringLiteral("temp");
    if (!QDir().mkpath(temp))
        throw Error(QStringLiteral("无法创建临时目录：%1").arg(temp));
    auto dir = std::make_unique<QTemporaryDir>(temp + QStringLiteral("/package-XXXXXX"));
    if (!dir->isValid())
        throw Error(QStringLiteral("无法创建临时目录：%1").arg(temp));
    return dir;
}

bool nameEnds(const QString& name, const char* suffix) {
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

Members sortMembers(const QList<UnpackedMember>& all) {
    Members m;
    for (const UnpackedMember& u : all) {
        // The .mdb check comes before the data suffixes, and case is ignored, so "DATA.DB" counts
        // as data; any other member, whatever its suffix, is sorted as a photo.
        if (nameEnds(u.name, ".mdb"))
            throw Error(QStringLiteral("不支持含 .mdb 数据库的数据包：%1").arg(u.name));
        if (nameEnds(u.name, ".db") || nameEnds(u.name, ".xlsx") || nameEnds(u.name, ".xls"))
            m.data << u;
        else
            m.photos << u;
    }
    // A package is written in one transaction, so it carries one data file.
    if (m.data.size() > 1)
        throw Error(QStringLiteral("数据包中有不止一个数据文件"));
    if (m.data.isEmpty() && m.photos.isEmpty())
        throw Refused(Refusal::NothingToImport, kNothingToImport);
    return m;
}

}  // namespace exchange
