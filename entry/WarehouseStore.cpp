#include "entry/WarehouseStore.h"

#include <QFile>

#include "db/Connection.h"
#include "db/Rollup.h"
#include "fields/Photo.h"
#include "settings/Glob.h"

namespace entry {

namespace {

QString col(const char* name) { return QString::fromLatin1(name); }

const survey::Table& cangfang() { return survey::table(QStringLiteral("tz_cangfang")); }

}  // namespace

survey::Written writeWarehouse(db::Connection& c, const survey::Values& values, const QString& changedAt) {
    const QString e = survey::trimmed(values, col("qyzzjgdm"));
    const QString k = survey::trimmed(values, col("kdbm"));
    const QString b = survey::trimmed(values, col("cfbm"));
    const QString name = survey::trimmed(values, col("cfmc"));
    const bool isNew = survey::readRecord(c, cangfang(), {{col("qyzzjgdm"), e}, {col("kdbm"), k}, {col("cfbm"), b}})
                           .isEmpty();
    survey::Write w{values, {{col("xgsj"), changedAt}}, {}};
    // The upsert's transaction carries the first bay and cargo position and
    // the totals too: a warehouse never stands without them, nor the totals
    // without it.
    w.rollUp = [&](db::Connection& db) {
        if (isNew) {
            db.exec(QStringLiteral("INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh, ajmc) VALUES (?, ?, ?, '001', ?)"),
                    {e, k, b, name});
            db.exec(QStringLiteral("INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh, hwmc) "
                                   "VALUES (?, ?, ?, '001', '01', ?)"),
                    {e, k, b, name});
        }
        db::rollUpWarehouses(db, e, k);
    };
    return survey::upsert(c, cangfang(), w);
}

void deleteWarehouse(db::Connection& c, const QString& qyzzjgdm, const QString& kdbm, const QString& cfbm) {
    const QVariantList key{qyzzjgdm, kdbm, cfbm};
    QStringList photos;
    for (const db::Row& row :
         c.query(QStringLiteral("SELECT cfzppath FROM tz_cangfang WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ?"), key))
        if (!row.text(0).isEmpty())
            photos << row.text(0);
    {
        db::Connection::Transaction t(c);
        for (const char* table : {"tz_cangfang", "tz_aojian", "tz_huowei"})
            c.exec(QStringLiteral("DELETE FROM %1 WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ?").arg(col(table)), key);
        db::rollUpWarehouses(c, qyzzjgdm, kdbm);
        t.commit();
    }
    // The file goes only once the row is gone for good: a failed delete must
    // not leave a row pointing at a photo that no longer exists.
    for (const QString& path : photos) {
        const QString file = fields::storedPhotoFile(settings::glob().programFolder, path);
        if (!file.isEmpty())
            QFile::remove(file);
    }
}

}  // namespace entry
