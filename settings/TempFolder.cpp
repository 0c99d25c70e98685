#include "settings/TempFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace settings {

namespace {

const QString kRuns = QStringLiteral(".runs");

// When the oldest run still alive started (its lock file's time); now when
// none is. Locks of dead runs are taken over and removed on the way.
QDateTime oldestLiveStart(const QDir& runs) {
    QDateTime oldest = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& f : runs.entryInfoList({QStringLiteral("*.lock")}, QDir::Files)) {
        QLockFile other(f.absoluteFilePath());
        other.setStaleLockTime(0);  // a live run's lock never goes stale by age
        if (other.tryLock(0)) {
            other.unlock();  // its run is gone: the lock file goes with it
            continue;
        }
        if (other.error() == QLockFile::LockFailedError) {
            const QDateTime started = f.lastModified().toUTC();
            if (started < oldest)
                oldest = started;
        }
    }
    return oldest;
}

QDateTime oldestLiveStartOf(const QString& programFolder) {
    const QDir runs(QDir(programFolder).filePath(QStringLiteral("temp/") + kRuns));
    return runs.exists() ? oldestLiveStart(runs) : QDateTime::currentDateTimeUtc();
}

}  // namespace

int removeLeftoversBeside(const QString& programFolder, const QString& out) {
    const QFileInfo target(out);
    const QDateTime cutoff = oldestLiveStartOf(programFolder);
    int removed = 0;
    const QStringList patterns{target.fileName() + QStringLiteral(".partial*"),
                               target.fileName() + QStringLiteral(".saving*")};
    for (const QFileInfo& f : QDir(target.absolutePath()).entryInfoList(patterns, QDir::Files | QDir::Hidden))
        if (f.lastModified().toUTC() < cutoff && QFile::remove(f.absoluteFilePath()))
            ++removed;
    return removed;
}

TempClaim::TempClaim(const QString& programFolder) {
    QDir temp(QDir(programFolder).filePath(QStringLiteral("temp")));
    if (!QDir().mkpath(temp.filePath(kRuns)))
        return;
    const QDir runs(temp.filePath(kRuns));
    // Anything last changed before the oldest living run began cannot be
    // that run's work, nor any later run's.
    const QDateTime cutoff = oldestLiveStart(runs);
    for (const QFileInfo& entry :
         temp.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (entry.fileName() == kRuns || entry.lastModified().toUTC() >= cutoff)
            continue;
        const bool gone = entry.isDir() && !entry.isSymLink() ? QDir(entry.absoluteFilePath()).removeRecursively()
                                                              : QFile::remove(entry.absoluteFilePath());
        if (gone)
            ++removed_;
    }
    lock_ =
        std::make_unique<QLockFile>(runs.filePath(QStringLiteral("%1.lock").arg(QCoreApplication::applicationPid())));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0))
        lock_.reset();
}

TempClaim::~TempClaim() = default;

}  // namespace settings
