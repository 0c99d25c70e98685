#pragma once
// Import of report packages into the survey database of a summary office.
//
// A data package holds one database (merged table by table on the package
// columns) or one data workbook (imported by the spreadsheet exchange),
// plus photos. Everything a package brings is checked before anything is
// written; its database rows are written in one transaction and its photos
// filed only after the commit, so a refused package leaves the database and
// the photo folder exactly as they were.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "exchange/PackageArchive.h"

namespace db {
class Connection;
}

namespace exchange {

struct ImportOptions {
    bool overwrite = true;  // the answer to "replace a stored enterprise?" for workbook members
    bool dryRun = false;    // report what would happen, change nothing
    ArchiveLimits limits;
};

struct StoredEnterprise {
    QString code;  // qyzzjgdm
    QString name;  // qymc as stored before the import
};

struct PackageOutcome {
    QString file;
    bool refused = false;
    QString reason;
    QStringList added;                  // enterprises new to this database
    QList<StoredEnterprise> replaced;   // enterprises that replace stored ones
    QList<QPair<QString, int>> rows;    // rows written per table, in package order
    QStringList duplicateCodes;         // codes the package's tz_qiye holds more than once
    int photos = 0;
    int photosReplaced = 0;
    bool changedDatabase() const { return !refused && !rows.isEmpty(); }
};

// Imports one data package. Never throws: a refusal comes back in the outcome.
PackageOutcome importDataPackage(db::Connection& c, const QString& programFolder, const QString& key,
                                 const QString& zipPath, const ImportOptions& options);

// Imports one picture package: every member a JPEG photo named after a
// known county code, filed under that county's photo folder.
PackageOutcome importPicturePackage(db::Connection& c, const QString& programFolder, const QString& zipPath,
                                    const ImportOptions& options);

// "<file>: replaced=N added=N rows=<table>:N,..." or "<file>: refused: <reason>".
QString outcomeLine(const PackageOutcome& o);
QString picturesLine(const PackageOutcome& o);

// VACUUM when the free pages exceed a quarter of the file: rewriting a large
// database after every import would cost more than the space is worth, and
// SQLite reuses free pages anyway. True when it compacted.
bool compactIfWorthwhile(db::Connection& c);

}  // namespace exchange
