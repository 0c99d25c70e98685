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

void checkPhotos(AuditRun& run, const survey::Table& t, const QString& exempt) {
    const int n = keyCount(t);
    for (const QString& column : t.photoColumns()) {
        // As the package maker judges: an empty remark excuses nothing, any
        // other does; rows with a path where only the path counts are left
        // in the database rather than read.
        db::Statement s = run.db().prepare(
            QStringLiteral("SELECT %1, ifnull(%2, '') FROM %3 "
                           "WHERE (%4) AND ifnull(remark, '') = '' AND (ifnull(%2, '') = '' OR ?) AND %5")
                .arg(keySelect(t), column, t.name, exempt.isEmpty() ? QStringLiteral("1") : exempt,
                     run.inScope(QStringLiteral("qyzzjgdm"))));
        s.bind(1, run.options().photoFiles ? 1 : 0);
        const QString caption = t.column(column).caption;
        while (s.next()) {
            if (!run.covers(s.text(0)))
                continue;
            const QString path = s.text(n);
            QString message;
            if (path.isEmpty())
                message = QStringLiteral("没有%1，备注中也没有说明理由").arg(caption);
            else if (run.options().photoFiles && !fileBelowImages(run.options().programFolder, path))
                message = QStringLiteral("%1文件“%2”不在 upload/images 下，备注中也没有说明理由").arg(caption, path);
            if (!message.isEmpty())
                run.add(s.text(0), t.name, keyTail(s, 0, n), column, message);
        }
    }
}

}  // namespace

void findMissingPhotos(AuditRun& run) {
    checkPhotos(run, survey::table(QStringLiteral("tz_kudian")), {});
    checkPhotos(run, survey::table(QStringLiteral("tz_cangfang")), QStringLiteral("ifnull(cflxbh, '') <> '03'"));
    checkPhotos(run, survey::table(QStringLiteral("tz_youguan")), {});
}

}  // namespace audit
