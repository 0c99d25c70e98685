// Photos that change with a database write are put in place only after the
// commit: a failed save keeps the stored photo, a failed delete keeps the files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/TestHome.h"
#include "fields/Photo.h"
#include "fields/PhotoStaging.h"

namespace {

using testsupport::writeFile;

// Reads the whole file, or returns empty bytes when it cannot be opened.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The writer handed to stage; it copies the chosen file onto the given target with
// fields::copyPhoto.
const fields::PhotoStaging::Writer copy = [](const QString& from, const QString& to) { fields::copyPhoto(from, to); };

TEST(PhotoStaging, StoredPhotoChangesOnlyWhenTheSaveCommits) {
    QTemporaryDir tmp;
    const QString stored = tmp.filePath("upload/images/a/b/c/x_n.jpg");
    const QString chosen = tmp.filePath("chosen.jpg");
    writeFile(stored, "old photo");
    writeFile(chosen, "new photo");

    {  // the database write failed: nothing is committed
        fields::PhotoStaging photos;
        photos.stage(chosen, stored, copy);
        // Staging by itself leaves the stored file untouched.
        EXPECT_EQ(readFile(stored), QByteArray("old photo"));
    }
    // Destroying the staging without a commit keeps the old photo and leaves no staged copy in its
    // folder.
    EXPECT_EQ(readFile(stored), QByteArray("old photo"));
    EXPECT_EQ(QDir(tmp.filePath("upload/images/a/b/c")).entryList(QDir::Files), QStringList{"x_n.jpg"});

    fields::PhotoStaging photos;
    photos.stage(chosen, stored, copy);
    // commit returns an empty list here; the staged copy then replaces the stored file, and only
    // that one file remains in the folder.
    EXPECT_TRUE(photos.commit().isEmpty());
    EXPECT_EQ(readFile(stored), QByteArray("new photo"));
    EXPECT_EQ(QDir(tmp.filePath("upload/images/a/b/c")).entryList(QDir::Files), QStringList{"x_n.jpg"});
}

TEST(PhotoStaging, NewFolderIsMadeAndAFailingWriterLeavesNothing) {
    QTemporaryDir tmp;
    const QString target = tmp.filePath("upload/images/p/q/r/y_f.jpg");
    fields::PhotoStaging photos;
    // Leaves a partial file at the target it was given and then throws, like a write that fails
    // halfway.
    const auto failing = [](const QString&, const QString& to) {
        writeFile(to, "half");
        throw fields::PhotoError(QStringLiteral("无法写入照片"));
    };
    EXPECT_THROW(photos.stage(tmp.filePath("missing.jpg"), target, failing), fields::PhotoError);
    // The exception reaches the caller, no file is left in the target folder, and nothing stays
    // staged.
    EXPECT_TRUE(QDir(tmp.filePath("upload/images/p/q/r")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(photos.empty());
}

TEST(PhotoStaging, DeletedRowsLoseTheirPhotosOnlyAfterTheCommit) {
    QTemporaryDir tmp;
    const QString a = tmp.filePath("a.jpg"), b = tmp.filePath("b.jpg");
    writeFile(a, "a");
    writeFile(b, "b");
    {
        fields::PhotoStaging photos;
        photos.removeAfterCommit(a);
        photos.removeAfterCommit(b);
    }  // rolled back
    // Without a commit, the destructor leaves both files in place.
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));

    fields::PhotoStaging photos;
    photos.removeAfterCommit(a);
    // A path that never existed does not make commit report anything.
    photos.removeAfterCommit(tmp.filePath("never-there.jpg"));
    EXPECT_TRUE(photos.commit().isEmpty());
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
}

}  // namespace
