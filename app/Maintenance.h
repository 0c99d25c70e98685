#pragma once
// Backup, restore and clearing of the survey database. Callers close every
// connection first and hand the settings back afterwards.
#include <QString>
#include <QStringList>

namespace app::maintenance {

// "备份-" followed by today's date ("备份-2026-12-13"), the name the backup
// dialog proposes.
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

struct Result {
    Outcome outcome = Outcome::Done;
    // Refused: what is wrong with the file, in the clerk's words
    // ("数据表 tz_qiye 缺少字段 sjdw"); empty when it is no database of
    // ours at all.
    QStringList problems;
    // Failed: why ("无法写入 …：磁盘空间不足"), when it is known.
    QString reason;
    // Restore: values restored as they are although an import would refuse
    // them (the first ones), and how many there are in all.
    QStringList listed;
    int listedTotal = 0;
    // Backup: photos written into the photo archive; restore: whether the
    // photos of the backup's archive were put back.
    int photos = 0;
    bool photosRestored = false;
};

// A consistent copy of ccdata.db at `target` and the photos of upload/images
// in photoArchiveOf(target), both put in place only when both are complete:
// a failure leaves files at those names as they were. Failed when they
// could not be written (with the reason), UnsoundCopy when the written copy
// fails the integrity check (it is left there: it holds what the live
// database holds). A backup without photos removes an older photo archive
// of that name, which would belong to another database.
Result backup(const QString& target);

// Replaces ccdata.db by a database built from the blank one with the rows of
// `source` (see RestoredDatabase.h), and upload/images by the photos of its
// photo archive when there is one. The file is copied beside ccdata.db and
// checked there first, then a checked safety copy ccdata.db.bk is taken,
// then the new database is written into ccdata.db in one transaction.
// Anything short of that leaves ccdata.db and the photos as they were, and
// no staged file behind.
Result restore(const QString& source);

// Replaces ccdata.db by the blank database re-keyed with the configured key,
// after a checked safety copy; anything short of that leaves it as it was.
Outcome clearDatabase();

// Moves the photo folder aside (upload/images.bk, replacing what an earlier
// clear kept); true when upload/images is gone (also when it never existed).
bool removePhotoFolder();

// The triggers and views of ccdata.db that the blank database does not
// have (a database restored by an earlier version could bring them) are
// removed; returns their names, empty when there were none.
QStringList removeForeignSchemaObjects();

}  // namespace app::maintenance
