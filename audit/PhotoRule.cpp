// R13: the photos the package maker requires (storage-area plan and main
// entrance, warehouse and tank photos; warehouses of type "03" need none),
// where the remark does not say why one is missing. The enterprise edition
// holds its own photos, so there a path whose file is not below
// upload/images counts as missing too; a summary office may not have
// imported the picture packages, so there only a missing path counts.
#include <QDir>
#include <QFileInfo>

#include "audit/AuditRun.h"
#include "audit/RuleSql.h"
#include "audit/Rules.h"
#include "db/Connection.h"
#include "survey/Tables.h"

namespace audit {

namespace {

const QString kImages = QStringLiteral("upload/images/");

// Whether the stored path (with either separator) names a file below
// upload/images of the program folder.
bool fileBelowImages(const QString& programFolder, const QString& stored) {
    const QString path = QDir::cleanPath(QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (!path.startsWith(kImages, Qt::CaseInsensitive) || path.contains(QStringLiteral("../")))
        return false;
    return QFileInfo(programFolder + path).isFile();
}

// Columns: remark, then the photo paths from `first`. As the package maker
// judges: an empty remark excuses nothing, any other does.
void checkPhotos(AuditRun& run, const TableRow& row, int first, const QStringList& photos) {
    if (!row.readsEmpty(0))
        return;
    const survey::Table& t = row.table();
    for (int i = first; i < first + photos.size(); ++i) {
        const QString& column = photos[i - first];
        if (!row.readsEmpty(i) && !run.options().photoFiles)
            continue;
        const QString path = row.text(i);
        QString message;
        if (path.isEmpty())
            message = QStringLiteral("没有%1，备注中也没有说明理由").arg(t.column(column).caption);
        else if (run.options().photoFiles && !fileBelowImages(run.options().programFolder, path))
            message = QStringLiteral("%1文件“%2”不在 upload/images 下，备注中也没有说明理由")
                          .arg(t.column(column).caption, path);
        if (!message.isEmpty())
            run.add(row.code(), t.name, row.key(), column, message);
    }
}

}  // namespace

// Columns: remark, kdsypath, kdqmpath.
void checkStorageAreaPhotos(AuditRun& run, const TableRow& row) {
    static const QStringList photos = {QStringLiteral("kdsypath"), QStringLiteral("kdqmpath")};
    checkPhotos(run, row, 1, photos);
}

// Columns: remark, cflxbh, cfzppath. Warehouses of type "03" need no photo.
void checkWarehousePhoto(AuditRun& run, const TableRow& row) {
    static const QStringList photos = {QStringLiteral("cfzppath")};
    if (row.text(1) != QLatin1String("03"))
        checkPhotos(run, row, 2, photos);
}

// Columns: remark, ygzppath.
void checkTankPhoto(AuditRun& run, const TableRow& row) {
    static const QStringList photos = {QStringLiteral("ygzppath")};
    checkPhotos(run, row, 1, photos);
}

}  // namespace audit
