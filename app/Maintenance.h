#pragma once
// Backup, restore and clearing of the survey database. Callers close every
// connection first and hand the settings back afterwards.
#include <QString>

namespace app::maintenance {

// "备份-" followed by the month and day part of today's date ("备份--12-12"),
// the name the backup dialog proposes.
QString proposedBackupName();

// True when `path` is the live database, its safety copy or the blank
// database: a backup written there would destroy what it copies.
bool isLiveDatabaseFile(const QString& path);

// A consistent copy of ccdata.db at `target` (replaced only when the copy is
// complete; a failure leaves an existing file as it was). False on failure.
bool backup(const QString& target);

// True when `path` opens with the database key and holds the survey tables,
// i.e. it can stand in for ccdata.db.
bool isUsableDatabase(const QString& path);

enum class Outcome { Done, Refused, Failed };

// Replaces ccdata.db by `source` after keeping a safety copy ccdata.db.bk.
// A file that is not a usable database is refused before anything changes;
// a failure half-way puts the safety copy back.
Outcome restore(const QString& source);

// Replaces ccdata.db by the blank database re-keyed with the configured key
// (safety copy first); a failure puts the safety copy back.
Outcome clearDatabase();

// Deletes the photo folder with everything in it; true when it is gone
// (also when it never existed).
bool removePhotoFolder();

}  // namespace app::maintenance
