/*
 * Works out where each photo member of a package is filed and which members are kept. planPhoto
 * checks one member: it must have a JPEG header, a name that starts with a known county code, and
 * a photo folder that storedPhotoFile accepts. carriedPhotos then drops photos named after
 * enterprises the package does not carry, recording them in the outcome. filePhotos hands the rest
 * to the facilities store, or on a dry run only counts them.
 */
#include "exchange/PackagePhotos.h"

#include <QFile>
#include <QSet>

#include "exchange/ExchangeError.h"
#include "fields/Photo.h"

namespace exchange {

namespace {

// The county code is the name up to the first underscore or space, whichever comes first, so
// "110101_x.jpg" gives "110101"; a name with neither is returned whole.
QString countyCodeOf(const QString& name) {
    qsizetype end = name.size();
    for (QChar stop : {QChar(u'_'), QChar(u' ')}) {
        const qsizetype at = name.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    return name.left(end);
}

// The enterprise a photo belongs to by its name, "<county>_<qyzzjgdm>_<kdbm>...";
// empty for a name not made that way.
QString enterpriseOfPhoto(const QString& name) {
    const QStringList parts = name.split(u'_');
    // The name needs at least three parts, so "110101_abc.jpg" has only two and yields empty,
    // which means the photo is treated as belonging to no enterprise.
    return parts.size() >= 3 ? parts[1].trimmed() : QString();
}

bool isJpeg(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(3);
    // An unreadable file, or one shorter than three bytes, counts as not JPEG.
    return head.size() == 3 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xD8 && uchar(head[2]) == 0xFF;
}

}  // namespace

facilities::ImportedPhoto planPhoto(db::Connection& c, const QString& programFolder, const UnpackedMember& m) {
    if (!isJpeg(m.path))
        throw Error(QStringLiteral("%1 不是 JPEG 照片").arg(m.name));
    const QString code = countyCodeOf(m.name);
    if (code.isEmpty() ||
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM county WHERE 代码 = ?"), {code}).toLongLong() == 0)
        throw Error(QStringLiteral("照片 %1 的文件名不以已知的县级行政区划代码开头").arg(m.name));
    QString folder;
    try {
        folder = fields::photoFolder(c, code);
    } catch (const fields::PhotoError& e) {
        throw Error(e.message());
    }
    // An empty path from storedPhotoFile refuses the photo here, before any photo is written.
    if (fields::storedPhotoFile(programFolder, folder).isEmpty())
        throw Error(QStringLiteral("照片 %1 的目录不安全").arg(m.name));
    return {m.path, m.name, folder};
}

QList<facilities::ImportedPhoto> carriedPhotos(const QList<facilities::ImportedPhoto>& plans,
                                               const QStringList& carried, PackageOutcome& o) {
    QSet<QString> codes;
    for (const QString& code : carried)
        codes.insert(code.trimmed().toUpper());
    QList<facilities::ImportedPhoto> kept;
    for (const facilities::ImportedPhoto& p : plans) {
        const QString owner = enterpriseOfPhoto(p.name);
        // Codes are compared in upper case on both sides, and carried codes are also trimmed; a
        // photo whose name yields no enterprise is always kept.
        if (!owner.isEmpty() && !codes.contains(owner.toUpper()))
            o.unfiled << p.name;
        else
            kept << p;
    }
    return kept;
}

void filePhotos(db::Connection& c, const QString& programFolder, const QList<facilities::ImportedPhoto>& plans,
                const ImportOptions& options, PackageOutcome& o) {
    // A dry run reports every planned photo as filed without touching the store, so photosReplaced
    // and unfiled are left as they were.
    if (options.dryRun) {
        o.photos = int(plans.size());
        return;
    }
    facilities::Store store(c, fields::PhotoSettings{programFolder});
    const facilities::ImportResult filed = store.filePhotos(plans);
    o.photos = filed.photosFiled;
    o.photosReplaced = filed.photosReplaced;
    o.unfiled = filed.unfiled;
}

}  // namespace exchange
