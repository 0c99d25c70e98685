#pragma once
// Import of report packages into the survey database of a summary office.
//
// A data package holds one database (merged table by table on the package
// columns) or one data workbook (imported by the spreadsheet exchange),
// plus photos. Everything a package brings is checked before anything is
// written; its rows are written through the facilities store in one
// transaction and its photos filed only after the commit, so a refused
// package leaves the database and the photo folder exactly as they were.
// (A data package holding nothing but photos files them and counts as one
// with nothing to import.)
//
// A package changes only the enterprises its 企业 table carries: rows and
// photos of any other enterprise are left out and named in the outcome.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "exchange/PackageArchive.h"
#include "facilities/ImportJournal.h"
#include "reports/SummaryScope.h"

namespace db {
class Connection;
}

namespace exchange {

struct ImportOptions {
    bool overwrite = true;  // the answer to "replace a stored enterprise?" for workbook members
    bool dryRun = false;    // report what would happen, change nothing
    ArchiveLimits limits;
    // The importing office's level and region: enterprises outside it are
    // named. No level: nothing to compare with.
    reports::SummaryScope scope;
    // The import journal: how many imports it keeps (conf.ini; 0 keeps
    // none) and who runs this one (empty: the account of the process).
    int journalSize = 50;
    QString user;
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

// One enterprise as a package or the database holds it: its name and when
// its enterprise row was changed last (xgsj, or tbsj when xgsj cannot be
// read; invalid when neither can, which counts as older than any time).
struct EnterpriseCopy {
    QString code;
    QString name;
    QDateTime changed;
    // The rows the package brings of it, per table (either route), so a run
    // can take a superseded copy's rows out of its package's count.
    TableRowCounts rows = {};
};

// The time of an enterprise row from its xgsj and tbsj texts.
QDateTime changeTime(const QString& xgsj, const QString& tbsj);
// True when a copy changed at `a` is older than one changed at `b`.
bool changedBefore(const QDateTime& a, const QDateTime& b);

// An enterprise that another package of the same run carries too.
struct RunCopy {
    QString code;
    QString name;   // as this package carries it
    QString other;  // the other package's file
};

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
    // The package's enterprises, one per code, whether taken or not.
    QList<EnterpriseCopy> carried;
    // Copies not taken: `other`, a package of the same run, holds a newer
    // one (or one as new, coming later).
    QList<RunCopy> superseded;
    // Copies taken over those of `other`, a package of the same run.
    QList<RunCopy> prevailed;
    QList<EnterpriseCopy> older;  // stored copies that a copy changed before them replaces
    QStringList outside;          // enterprises outside the office's region
    // What the import did (or, for a dry run, would do) to each enterprise,
    // field by field for those it replaces; its journal entry (0: none).
    QList<facilities::EnterpriseChange> changes;
    qint64 journalId = 0;

    bool refused() const { return refusal != Refusal::None; }
    bool changedDatabase() const { return !refused() && !rows.isEmpty(); }
    // A data package of photos alone: nothing imported, its photos filed.
    bool photosOnly() const { return refusal == Refusal::NothingToImport && photos > 0; }
    bool hasWarnings() const {
        return !foreignRows.isEmpty() || !unfiled.isEmpty() || !superseded.isEmpty() || !older.isEmpty() ||
               !outside.isEmpty();
    }
    // The name the package gives the enterprise `code` (empty when it does not carry it).
    QString nameOf(const QString& code) const;
};

// What the run a package belongs to says about its enterprises before any is
// written. Codes in upper case.
struct RunView {
    QSet<QString> leaveOut;  // another package of the run keeps a newer copy
    // The stored copy of each enterprise as it was before the run began;
    // nullopt when it was not stored.
    QHash<QString, std::optional<EnterpriseCopy>> storedBefore;
};
// Given the copies a package carries and the stored copies found now (by
// upper-case code), the run's view of them.
using RunHook =
    std::function<RunView(const QList<EnterpriseCopy>& carried, const QHash<QString, EnterpriseCopy>& storedNow)>;

// Imports one data package. Never throws: a refusal comes back in the outcome.
PackageOutcome importDataPackage(db::Connection& c, const QString& programFolder, const QString& key,
                                 const QString& zipPath, const ImportOptions& options);
// The same as one package of a run (see PackageRun): `run` decides which of
// its enterprises it leaves out.
PackageOutcome importDataPackage(db::Connection& c, const QString& programFolder, const QString& key,
                                 const QString& zipPath, const ImportOptions& options, const RunHook& run);

// Imports one picture package: every member a JPEG photo named after a
// known county code, filed under that county's photo folder.
PackageOutcome importPicturePackage(db::Connection& c, const QString& programFolder, const QString& zipPath,
                                    const ImportOptions& options);

// VACUUM when the free pages exceed a quarter of the file: rewriting a large
// database after every import would cost more than the space is worth, and
// SQLite reuses free pages anyway. True when it compacted.
bool compactIfWorthwhile(db::Connection& c);

}  // namespace exchange
