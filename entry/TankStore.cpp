#include "entry/TankStore.h"

#include "db/Connection.h"
#include "db/Rollup.h"
#include "fields/Photo.h"
#include "fields/PhotoStaging.h"
#include "settings/Glob.h"

namespace entry {

bool tankNumberTakenByAnother(db::Connection& c, const StorageAreaRef& area, const QString& ygbm,
                              const QString& ygmc) {
    return c
        .scalar(QStringLiteral("SELECT count(*) FROM tz_youguan WHERE qyzzjgdm = ? AND kdbm = ? AND ygbm = ? "
                               "AND (ygmc IS NULL OR ygmc <> ?)"),
                {area.qyzzjgdm.trimmed(), area.kdbm.trimmed(), ygbm.trimmed(), ygmc.trimmed()})
        .toInt() > 0;
}

QStringList saveTank(db::Connection& c, const StorageAreaRef& area, const survey::Write& write,
                     fields::PhotoStaging& photos) {
    survey::Write w = write;
    w.rollUp = [&area](db::Connection& conn) { db::rollUpTanks(conn, area.qyzzjgdm, area.kdbm); };
    try {
        survey::upsert(c, survey::table(QStringLiteral("tz_youguan")), w);
    } catch (...) {
        photos.discard();
        throw;
    }
    // Only now may the new photo replace the stored one: the row that names
    // it is committed.
    return photos.commit();
}

void deleteTank(db::Connection& c, const StorageAreaRef& area, const QString& ygbm) {
    const QString where = QStringLiteral(" WHERE qyzzjgdm = ? AND kdbm = ? AND ygbm = ?");
    const QVariantList key{area.qyzzjgdm, area.kdbm, ygbm};
    fields::PhotoStaging photos;
    {
        db::Connection::Transaction t(c);
        for (const db::Row& row : c.query(QStringLiteral("SELECT ygzppath FROM tz_youguan") + where, key))
            if (!row.text(0).isEmpty())
                photos.removeAfterCommit(fields::storedPhotoFile(settings::glob().programFolder, row.text(0)));
        c.exec(QStringLiteral("DELETE FROM tz_youguan") + where, key);
        db::rollUpTanks(c, area.qyzzjgdm, area.kdbm);
        t.commit();
    }
    // A failed delete must not leave rows pointing at photos that are gone,
    // so the files go only after the commit.
    photos.commit();
}

}  // namespace entry
