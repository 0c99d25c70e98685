/*
 * Each stage() writes the new photo to the target's name plus ".new" and records the pair.
 * commit() renames every pair over its target, then deletes the files queued by
 * removeAfterCommit(), and empties both lists either way. discard(), which the destructor also
 * runs, deletes only the ".new" files, so a staging that is never committed leaves every target
 * untouched.
 */
#include "fields/PhotoStaging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "fields/Photo.h"

namespace fields {

namespace {

// Replaces `target` by `file` in one step where the file system allows it.
bool moveOver(const QString& file, const QString& target) {
    return std::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) == 0;
}

}  // namespace

PhotoStaging::~PhotoStaging() { discard(); }

void PhotoStaging::stage(const QString& source, const QString& target, const Writer& write) {
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw PhotoError(QStringLiteral("无法创建照片目录：%1").arg(folder));
    const QString file = target + QStringLiteral(".new");
    // A ".new" file left from an earlier run is removed first, so the writer starts from nothing.
    QFile::remove(file);
    try {
        write(source, file);
    } catch (...) {
        // A half-written file is deleted before rethrowing, so a failed stage records nothing.
        QFile::remove(file);
        throw;
    }
    staged_.append({file, target});
}

void PhotoStaging::removeAfterCommit(const QString& file) {
    if (!file.isEmpty())
        removals_.append(file);
}

QStringList PhotoStaging::commit() {
    QStringList failed;
    for (const Staged& s : staged_)
        if (!moveOver(s.file, s.target)) {
            // A file that cannot be moved is deleted and its target reported; the loop goes on
            // with the remaining pairs.
            QFile::remove(s.file);
            failed << s.target;
        }
    staged_.clear();
    for (const QString& file : removals_)
        if (QFile::exists(file) && !QFile::remove(file))
            failed << file;
    removals_.clear();
    return failed;
}

void PhotoStaging::discard() {
    for (const Staged& s : staged_)
        QFile::remove(s.file);
    staged_.clear();
    removals_.clear();
}

QStringList PhotoStaging::stagedFiles() const {
    QStringList files;
    for (const Staged& s : staged_)
        files << s.file;
    return files;
}

}  // namespace fields
