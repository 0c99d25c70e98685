#include "entry/FacilityDelete.h"

#include <QFile>

#include "db/Connection.h"
#include "db/Schema.h"
#include "fields/Photo.h"
#include "settings/Glob.h"
#include "survey/Tables.h"

namespace entry {

namespace {

struct PhotoColumns {
    const char* table;
    QStringList columns;
};

const QList<PhotoColumns>& photoColumns() {
    static const QList<PhotoColumns> list = {
        {"tz_kudian", {QStringLiteral("kdsypath"), QStringLiteral("kdqmpath")}},
        {"tz_cangfang", {QStringLiteral("cfzppath")}},
        {"tz_youguan", {QStringLiteral("ygzppath")}},
    };
    return list;
}

QString whereClause(const QString& kdbm) {
    return kdbm.isEmpty() ? QStringLiteral(" WHERE qyzzjgdm = ?") : QStringLiteral(" WHERE qyzzjgdm = ? AND kdbm = ?");
}

QVariantList keyParams(const QString& qyzzjgdm, const QString& kdbm) {
    QVariantList params{qyzzjgdm};
    if (!kdbm.isEmpty())
        params << kdbm;
    return params;
}

}  // namespace

QStringList photoPaths(db::Connection& c, const QString& qyzzjgdm, const QString& kdbm) {
    QStringList paths;
    for (const PhotoColumns& p : photoColumns()) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(p.columns.join(QStringLiteral(", ")),
                                                                     QString::fromLatin1(p.table)) +
                            whereClause(kdbm);
        for (const db::Row& row : c.query(sql, keyParams(qyzzjgdm, kdbm)))
            for (const QString& column : p.columns)
                if (!row.text(column).isEmpty())
                    paths << row.text(column);
    }
    return paths;
}

void deleteFacilities(db::Connection& c, const QString& qyzzjgdm, const QString& kdbm) {
    const QStringList photos = photoPaths(c, qyzzjgdm, kdbm);
    {
        db::Connection::Transaction t(c);
        for (const survey::Table& table : survey::tables()) {
            if (!kdbm.isEmpty() && table.name == QLatin1String("tz_qiye"))
                continue;
            c.exec(QStringLiteral("DELETE FROM %1").arg(table.name) + whereClause(kdbm), keyParams(qyzzjgdm, kdbm));
        }
        t.commit();
    }
    // Files go only once the rows are gone for good: a failed delete must not
    // leave rows pointing at photos that no longer exist.
    for (const QString& path : photos) {
        const QString file = fields::storedPhotoFile(settings::glob().programFolder, path);
        if (!file.isEmpty())
            QFile::remove(file);
    }
}

}  // namespace entry
