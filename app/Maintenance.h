#pragma once
// Backup, restore and clearing of the survey database. Callers close every
// connection first and hand the settings back afterwards.
#include <QString>
#include <QStringList>

namespace app::maintenance {

// "备份-" followed by the month and day part of today's date ("备份--12-12"),
// the name the backup dialog proposes.
QString proposedBackupName();

// True when `path` is the live database, its safety copy or the blank
// database: a backup written there would destroy what it copies.
bool isLiveDatabaseFile(const QString& path);

enum class Outcome {
    Done,
    Refused,            // the chosen file cannot stand in for ccdata.db
    NoSafetyCopy,       // ccdata.db.bk could not be taken (busy, disk full, ...)
    UnsoundSafetyCopy,  // ccdata.db.bk was taken but fails the integrity check
    UnsoundCopy,        // a backup was written but fails the integrity check
    Failed,
};

// A consistent copy of ccdata.db at `target` (replaced only when the copy is
// complete; a failure leaves an existing file as it was). Failed when it
// could not be written, UnsoundCopy when the written copy fails the
// integrity check (it is left there: it holds what the live database holds).
Outcome backup(const QString& target);

struct Result {
    Outcome outcome = Outcome::Done;
    // Refused: what is wrong with the file, in the clerk's words
    // ("数据表 tz_qiye 缺少字段 sjdw"); empty when it is no database of
    // ours at all.
    QStringList problems;
};

// Replaces ccdata.db by `source`. The file is copied beside ccdata.db and
// checked there first, then a checked safety copy ccdata.db.bk is taken,
// then the copy is written into ccdata.db in one transaction. Anything
// short of that leaves ccdata.db as it was.
Result restore(const QString& source);

// Replaces ccdata.db by the blank database re-keyed with the configured key,
// after a checked safety copy; anything short of that leaves it as it was.
Outcome clearDatabase();

// Deletes the photo folder with everything in it; true when it is gone
// (also when it never existed).
bool removePhotoFolder();

}  // namespace app::maintenance
