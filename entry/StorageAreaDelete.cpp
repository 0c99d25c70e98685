#include "entry/StorageAreaDelete.h"

#include "db/Connection.h"
#include "db/Rollup.h"
#include "entry/FacilityDelete.h"
#include "fields/Photo.h"
#include "fields/PhotoStaging.h"

namespace entry {

QStringList deleteStorageArea(db::Connection& c, const QString& qyzzjgdm, const QString& kdbm,
                              const QString& programFolder) {
    // Photos are only marked here and removed after the commit: a delete
    // that fails half-way must leave every row with its photo.
    fields::PhotoStaging photos;
    for (const QString& path : photoPaths(c, qyzzjgdm, kdbm)) {
        const QString file = fields::storedPhotoFile(programFolder, path);
        if (!file.isEmpty())
            photos.removeAfterCommit(file);
    }
    db::Connection::Transaction t(c);
    for (const char* table : {"tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"})
        c.exec(QStringLiteral("DELETE FROM %1 WHERE qyzzjgdm = ? AND kdbm = ?").arg(QLatin1String(table)),
               {qyzzjgdm, kdbm});
    db::rollUpStorageAreas(c, qyzzjgdm);
    t.commit();
    return photos.commit();
}

}  // namespace entry
