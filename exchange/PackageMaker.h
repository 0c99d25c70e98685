#pragma once
// Making report packages: the data package an enterprise (or a summary
// office) sends one level up, and the picture package of its photos.
// Services only: the window and the command pass the connection, the
// program folder and the settings they read.
#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

namespace exchange {

// "yyyyMMddHHmmss", and the same followed once more by the seconds: the
// 16-digit form is what the names of packages have always carried.
QString stamp14(const QDateTime& at);
QString stamp16(const QDateTime& at);

// What the default package names are made of.
struct PackageNaming {
    bool summaryEdition = false;
    QString summaryLevel;            // hzjb
    QString province, city, county;  // of the summary region
    QString enterpriseName;          // qymc of the first enterprise
};
QString defaultDataPackageName(const PackageNaming& n, const QDateTime& at);
QString defaultPicturePackageName(const QString& enterpriseName, const QDateTime& at);
// qymc of the first stored enterprise; empty when there is none.
QString firstEnterpriseName(db::Connection& c);
// The name the user chose, with ".zip" added unless it already ends so.
QString withZipSuffix(const QString& chosen);

enum class Route { Database, Workbook };
// The database travels whole from a summary office, or when it holds more
// cargo positions than a workbook is meant to carry.
Route chooseRoute(db::Connection& c, bool summaryEdition, int recordCount);

struct [[nodiscard]] MakeResult {
    bool made = false;
    QString message;  // why nothing was made (a missing photo), to show as an error
};

// Writes the data package `zipPath` (exactly that name) by `route`, after
// the store has refreshed every row's identity (sbbs) so that the package
// carries current ones; the work files go under `programFolder`/temp and
// are always removed. Throws
// exchange::Error when copying, filling or archiving fails, and when there
// is nothing to put in the package.
MakeResult makeDataPackage(db::Connection& c, const QString& programFolder, Route route, const QString& zipPath,
                           const QDateTime& at);

// Writes the picture package: the photos of storage areas (plan, then
// entrance), warehouses and tanks, each once, under their bare names.
// Throws exchange::Error when a photo cannot be read or there is none.
void makePicturePackage(db::Connection& c, const QString& programFolder, const QString& zipPath);

}  // namespace exchange
