/*
 * Builds the survey databases and per-enterprise data packages that the package benchmark times.
 * generateDatabase fills a copy of the blank database under a ".part" name and renames it to its
 * final path only once generation succeeds. cutPackages reads enterprise codes from a survey. For
 * each code it refills a scratch ccdata.db, copied fresh from the blank, with that enterprise's
 * rows from every table, then has the package code zip it. Database and package errors are
 * rethrown as std::runtime_error through fail, so callers catch a single type.
 */
#include "PackageData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#include "db/Connection.h"
#include "exchange/ExchangeError.h"
#include "exchange/PackageMaker.h"
#include "survey/Tables.h"

namespace benchpkg {

namespace {

// Every error raised in this file ends here, carrying the message as UTF-8 text.
[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

void copyBlank(const QString& blank, const QString& path) {
    if (!benchgen::copyBlankDatabase(blank, path))
        fail(QStringLiteral("cannot copy the blank database %1 to %2").arg(blank, path));
}

// Every stored column but the row id, which the receiving table numbers anew.
QString copiedColumns(const survey::Table& t) {
    QStringList names;
    for (const survey::Column& c : t.columns)
        if (c.kind != survey::Kind::RowId)
            names << c.name;
    return names.join(u',');
}

QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

}  // namespace

benchgen::Sizes typicalSizes(int enterprises, int firstEnterprise) {
    benchgen::Sizes s;
    s.enterprises = enterprises;
    s.firstEnterprise = firstEnterprise;
    s.storageAreasPerEnterprise = 3;
    s.warehousesPerEnterprise = 20;
    s.baysPerEnterprise = 20;
    s.cargoPositionsPerEnterprise = 100;
    s.tanksPerEnterprise = 5;
    return s;
}

benchgen::Sizes oneEnterprise(int cargoPositions, int firstEnterprise) {
    benchgen::Sizes s = typicalSizes(1, firstEnterprise);
    s.cargoPositionsPerEnterprise = cargoPositions;
    // The bay count is recomputed because it depends on both the 20 warehouses and the new cargo
    // count.
    s.baysPerEnterprise = benchgen::baysFor(s.warehousesPerEnterprise, cargoPositions);
    return s;
}

void generateDatabase(const QString& blank, const QString& path, const benchgen::Sizes& sizes, unsigned seed) {
    const QString part = path + QStringLiteral(".part");
    // The generator writes only to the ".part" file; on a db::Error that file is removed, so no
    // half-filled database stays behind.
    copyBlank(blank, part);
    try {
        db::Connection c(db::Settings{part, kKey, false});
        benchgen::generateSurvey(c, sizes, seed);
    } catch (const db::Error& e) {
        QFile::remove(part);
        fail(e.message());
    }
    // QFile::rename fails when the target exists, so any older database at `path` goes first.
    QFile::remove(path);
    if (!QFile::rename(part, path))
        fail(QStringLiteral("cannot rename %1").arg(part));
}

QStringList cutPackages(const QString& blank, const QString& survey, const QString& outDir, int count,
                        const QString& workFolder) {
    QDir().mkpath(outDir);
    QDir().mkpath(workFolder);
    QStringList codes;
    {
        // This scope closes the source connection before the loop attaches the survey again.
        db::Connection source(db::Settings{survey, kKey, false});
        // Codes come in rowid order; a survey with fewer than `count` enterprises yields fewer
        // codes and so fewer zips.
        for (const db::Row& r :
             source.query(QStringLiteral("SELECT qyzzjgdm FROM tz_qiye ORDER BY rowid LIMIT ?"), {count}))
            codes << r.text(0);
    }
    const QString folder = withSlash(workFolder);
    const QString work = folder + QStringLiteral("ccdata.db");
    QStringList zips;
    for (const QString& code : codes) {
        const QString zip = QDir(outDir).filePath(code + QStringLiteral(".zip"));
        // A fresh blank copy per code keeps the previous enterprise's rows out of this package.
        copyBlank(blank, work);
        try {
            db::Connection c(db::Settings{work, kKey, false});
            c.exec(QStringLiteral("ATTACH DATABASE ? AS src KEY ?"), {survey, kKey});
            {
                db::Connection::Transaction t(c);
                for (const survey::Table& table : survey::tables())
                    c.exec(QStringLiteral(
                               "INSERT INTO main.%1 (%2) SELECT %2 FROM src.%1 WHERE qyzzjgdm = ? ORDER BY rowid")
                               .arg(table.name, copiedColumns(table)),
                           {code});
                // All tables are filled and committed together.
                t.commit();
            }
            c.exec(QStringLiteral("DETACH DATABASE src"));
            if (!exchange::makeDataPackage(c, folder, exchange::Route::Database, zip, QDateTime::currentDateTime())
                     .made)
                fail(QStringLiteral("%1: no package made").arg(code));
        } catch (const db::Error& e) {
            fail(QStringLiteral("%1: %2").arg(code, e.message()));
        } catch (const exchange::Error& e) {
            fail(QStringLiteral("%1: %2").arg(code, e.message()));
        }
        zips << zip;
    }
    // Only the scratch database is removed; the zips in `outDir` stay.
    QFile::remove(work);
    return zips;
}

}  // namespace benchpkg
