#pragma once
// Import of report packages into the survey database of a summary office.
//
// A data package holds one database (merged table by table on the package
// columns) or one data workbook (imported by the spreadsheet exchange),
// plus photos. Everything a package brings is checked before anything is
// written; its rows are written through the facilities store in one
// transaction and its photos filed only after the commit, so a refused
// package leaves the database and the photo folder exactly as they were.
//
// A package changes only the enterprises its 企业 table carries: rows and
// photos of any other enterprise are left out and named in the outcome.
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

// Why a package was refused; the window answers some kinds in words of
// their own.
enum class Refusal {
    None,             // imported (perhaps with warnings)
    NothingToImport,  // the archive holds no file of the kind asked for: "没有找到相应文件"
    BadPackage,       // unreadable, unsafe or not fitting the survey tables
    Failed,           // the database failed while writing; nothing was kept
};

using TableRowCounts = QList<QPair<QString, int>>;

struct [[nodiscard]] PackageOutcome {
    QString file;
    Refusal refusal = Refusal::None;
    QString reason;                    // the refusal, fit to show a person
    QStringList added;                 // enterprises new to this database
    QList<StoredEnterprise> replaced;  // enterprises that replace stored ones
    TableRowCounts rows;               // rows written per table, in package order
    QStringList duplicateCodes;        // codes the package's tz_qiye holds more than once
    int photos = 0;
    int photosReplaced = 0;
    // Warnings beside a success; they never make a package refused.
    TableRowCounts foreignRows;  // rows left out per table: their enterprise is not in the package
    QStringList foreignCodes;    // the enterprises those rows name
    QStringList unfiled;         // photo members left out or not filed after the commit

    bool refused() const { return refusal != Refusal::None; }
    bool changedDatabase() const { return !refused() && !rows.isEmpty(); }
    bool hasWarnings() const { return !foreignRows.isEmpty() || !unfiled.isEmpty(); }
};

// Imports one data package. Never throws: a refusal comes back in the outcome.
PackageOutcome importDataPackage(db::Connection& c, const QString& programFolder, const QString& key,
                                 const QString& zipPath, const ImportOptions& options);

// Imports one picture package: every member a JPEG photo named after a
// known county code, filed under that county's photo folder.
PackageOutcome importPicturePackage(db::Connection& c, const QString& programFolder, const QString& zipPath,
                                    const ImportOptions& options);

// "<file>: replaced=N added=N rows=<table>:N,..." followed, when there is
// something to say, by " duplicates=", " foreign=<table>:N,...",
// " foreign-codes=" and " unfiled="; or "<file>: refused: <reason>".
QString outcomeLine(const PackageOutcome& o);
// "<file>: photos=N replaced=N" and " unfiled=" when some were not filed.
QString picturesLine(const PackageOutcome& o);

// VACUUM when the free pages exceed a quarter of the file: rewriting a large
// database after every import would cost more than the space is worth, and
// SQLite reuses free pages anyway. True when it compacted.
bool compactIfWorthwhile(db::Connection& c);

}  // namespace exchange
