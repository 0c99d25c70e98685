/*
 * Saves, restores and sets aside the photo folder named by the settings' images folder. A backup
 * writes the folder's files into one archive. A restore unpacks that archive into the images
 * folder's name plus ".incoming", then either swaps it into place with putStagedPhotos or drops it
 * with discardStagedPhotos. A clear moves the folder to the ".bk" copy. Every folder name here is
 * derived from the images folder without its trailing slashes.
 */
#include "app/PhotoBackup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "exchange/ExchangeError.h"
#include "exchange/PackageArchive.h"
#include "settings/Glob.h"

namespace app::maintenance {

namespace {

// Drops trailing slashes so that suffixes attach to the folder's own name: "upload/images/"
// becomes "upload/images", and ".bk" then gives "upload/images.bk" rather than a folder inside it.
QString withoutSlash(QString folder) {
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString imagesFolder() { return withoutSlash(settings::glob().imagesFolder()); }

QString stagingFolder() { return imagesFolder() + QStringLiteral(".incoming"); }

bool holdsFiles(const QString& folder) {
    // Any file at any depth, hidden ones included, makes this true; a tree of empty subfolders
    // does not.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    return it.hasNext();
}

// Only ever one of the photo folders named above: an empty text would be
// the working folder to QDir.
bool removeFolder(const QString& folder) {
    // The prefix test admits the staging, ".old" and ".bk" folders, since each of their names
    // begins with the images folder's text.
    if (folder.isEmpty() || !folder.startsWith(imagesFolder()))
        return false;
    QDir dir(folder);
    // A folder that does not exist counts as removed.
    return !dir.exists() || dir.removeRecursively();
}

bool renameFolder(const QString& from, const QString& to) { return QDir().rename(from, to); }

}  // namespace

QString photoArchiveOf(const QString& backupFile) { return backupFile + QStringLiteral(".photos.zip"); }

QString keptPhotosFolder() { return imagesFolder() + QStringLiteral(".bk/"); }

int writePhotoArchive(const QString& archive) {
    const QDir images(imagesFolder());
    QList<exchange::ArchiveEntry> entries;
    // Relative paths keep the subfolders inside the archive; for example, ".../images/a/b.jpg" is
    // stored as "a/b.jpg".
    QDirIterator it(images.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        entries.append({images.relativeFilePath(file), file});
    }
    // With no files, no archive file is created at all, so a restore finds no archive for this
    // backup.
    if (entries.isEmpty())
        return 0;
    exchange::writeArchive(archive, entries);
    return int(entries.size());
}

QString stagePhotoArchive(const QString& archive) {
    const QString staged = stagingFolder();
    // Leftovers from an earlier staging are removed first, so unpacked files never mix with stale
    // ones.
    removeFolder(staged);
    if (!QDir().mkpath(staged))
        throw exchange::Error(QStringLiteral("无法创建文件夹：%1").arg(staged));
    try {
        exchange::unpackArchiveTree(archive, staged);
    } catch (const exchange::Error&) {
        // The half-filled folder is removed before the error travels on to the caller.
        removeFolder(staged);
        throw;
    }
    return staged;
}

void discardStagedPhotos(const QString& staged) {
    if (!staged.isEmpty())
        removeFolder(staged);
}

bool putStagedPhotos(const QString& staged) {
    const QString images = imagesFolder();
    const QString kept = withoutSlash(keptPhotosFolder());
    const QString aside = images + QStringLiteral(".old");
    removeFolder(aside);
    // The current folder has to move out of the way before the staged folder can take its name; if
    // that move fails, only the staged folder goes.
    if (QDir(images).exists() && !renameFolder(images, aside)) {
        removeFolder(staged);
        return false;
    }
    if (!renameFolder(staged, images)) {
        // Puts the old folder back under its name, so upload/images is as it was.
        renameFolder(aside, images);
        removeFolder(staged);
        return false;
    }
    // What was there before the restore becomes the kept copy, unless there
    // was nothing: then the last clear's copy stays.
    if (holdsFiles(aside)) {
        removeFolder(kept);
        // If the old photos cannot become the kept copy, they are dropped.
        if (!renameFolder(aside, kept))
            removeFolder(aside);
    } else {
        removeFolder(aside);
    }
    return true;
}

bool keepPhotoFolderAside() {
    const QString images = imagesFolder();
    if (!QDir(images).exists())
        return true;
    const QString kept = withoutSlash(keptPhotosFolder());
    // False here leaves upload/images in place, because the old kept copy could not be removed.
    if (!removeFolder(kept))
        return false;
    return renameFolder(images, kept);
}

}  // namespace app::maintenance
