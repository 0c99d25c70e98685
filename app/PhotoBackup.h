#pragma once
// The photos of a backup, of a clear and of a restore. A backup's photos go
// into one archive beside the database file the clerk chose (which stays a
// plain database that older restores accept), named after it; a clear keeps
// the photos it removes as ccdata.db.bk keeps the database, until the next
// clear; a restore of a backup with its archive puts the photos back.
#include <QString>

namespace app::maintenance {

// "<backup>.photos.zip": where the photos of the backup `backupFile` go.
QString photoArchiveOf(const QString& backupFile);

// upload/images.bk/: the photos the last clear removed.
QString keptPhotosFolder();

// Writes every file below upload/images into `archive` (folders kept), whole
// or not at all; returns how many. No photos: no archive is written and 0
// returned. Throws exchange::Error.
int writePhotoArchive(const QString& archive);

// Unpacks a backup's photo archive into a folder of its own beside
// upload/images, checked as a package is; returns that folder. Throws
// exchange::Error (with the folder removed).
QString stagePhotoArchive(const QString& archive);

// Puts the staged photos in place of upload/images. Photos there now become
// the kept copy (upload/images.bk); an empty folder leaves the kept copy of
// the last clear as it is. False when the folders could not be moved (the
// staged folder is removed; upload/images is as it was).
bool putStagedPhotos(const QString& staged);

// Removes a staged folder that is not going to be used.
void discardStagedPhotos(const QString& staged);

// Clear: moves upload/images to upload/images.bk, replacing the copy an
// earlier clear kept; true when upload/images is gone (also when it never
// existed).
bool keepPhotoFolderAside();

}  // namespace app::maintenance
