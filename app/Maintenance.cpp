#include "app/Maintenance.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <filesystem>
#include <optional>
#include <system_error>

#include "app/PhotoBackup.h"
#include "app/RestoredDatabase.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "exchange/ExchangeError.h"
#include "settings/Config.h"
#include "settings/Glob.h"
#include "settings/OwnFiles.h"

namespace app::maintenance {

namespace {

Result failed(const QString& reason) {
    Result r;
    r.outcome = Outcome::Failed;
    r.reason = reason;
    return r;
}

Result refused(const QStringList& problems = {}) {
    Result r;
    r.outcome = Outcome::Refused;
    r.problems = problems;
    return r;
}

// Where a restore file or the re-keyed blank database is copied and checked
// before it is written into ccdata.db: beside it, in the program folder.
QString stagingPath() { return settings::glob().programFolder + QStringLiteral("ccdata.db.incoming"); }
// The chosen file's own copy, read while the new database is built.
QString sourceCopyPath() { return stagingPath() + QStringLiteral(".source"); }

// Everything a restore or clear stages ("ccdata.db.incoming",
// "ccdata.db.incoming.source", their ".partial" and journal files).
void removeStaged() {
    const QDir folder(settings::glob().programFolder);
    for (const QString& name : folder.entryList({QStringLiteral("ccdata.db.incoming*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
}

bool moveFile(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    return !ec;
}

// Takes ccdata.db.bk with the online backup, which waits for (or gives up
// on) a writer in another program instead of copying its half-written
// pages, and keeps it only once it passes the integrity check; an earlier
// safety copy stays until then.
Outcome takeSafetyCopy() {
    const settings::Session& s = settings::glob();
    const QString fresh = s.backupCopyPath() + QStringLiteral(".new");
    try {
        db::Connection live(db::Settings{s.databasePath(), s.config.dbPassword, false});
        db::backupTo(live, fresh);
    } catch (const db::Error&) {
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral(".partial"));
        return Outcome::NoSafetyCopy;
    }
    try {
        if (!db::integrityProblems(fresh, s.config.dbPassword).isEmpty()) {
            QFile::remove(fresh);
            return Outcome::UnsoundSafetyCopy;
        }
    } catch (const db::Error&) {
        QFile::remove(fresh);
        return Outcome::UnsoundSafetyCopy;
    }
    if (!moveFile(fresh, s.backupCopyPath())) {
        QFile::remove(fresh);
        return Outcome::NoSafetyCopy;
    }
    return Outcome::Done;
}

// Safety copy first, then the checked file at `staged` is written into
// ccdata.db in one transaction, so ccdata.db keeps its place (and any other
// instance's open connection sees the change instead of a file swapped
// under it). The staged files are gone afterwards either way.
Result replaceDatabase(const QString& staged) {
    Result r;
    const settings::Session& s = settings::glob();
    try {
        const QStringList problems = db::integrityProblems(staged, s.config.dbPassword);
        if (!problems.isEmpty()) {
            removeStaged();
            return failed(problems.join(QStringLiteral("；")));
        }
    } catch (const db::Error& e) {
        removeStaged();
        return failed(e.message());
    }
    r.outcome = takeSafetyCopy();
    if (r.outcome != Outcome::Done) {
        removeStaged();
        return r;
    }
    try {
        db::Connection live(db::Settings{s.databasePath(), s.config.dbPassword, false});
        db::restoreFrom(live, staged);
    } catch (const db::Error& e) {
        r = failed(e.message());
    }
    removeStaged();
    return r;
}

// The chosen file copied beside ccdata.db (what gets checked and read is
// this copy, so the file changing meanwhile slips nothing past the checks)
// and checked; the refusal or failure when it cannot be used.
std::optional<Result> stageSource(const QString& source) {
    const QString key = settings::glob().config.dbPassword;
    if (!db::canOpen(source, key))
        return refused();
    try {
        db::copyRekeyed(source, key, sourceCopyPath(), key);
    } catch (const db::Error& e) {
        // It opened, so what failed is the copy: the disk, not the file.
        removeStaged();
        return failed(e.message());
    }
    try {
        if (!db::integrityProblems(sourceCopyPath(), key).isEmpty()) {
            removeStaged();
            return refused({QStringLiteral("文件已损坏（完整性检查未通过）")});
        }
    } catch (const db::Error&) {
        removeStaged();
        return refused();
    }
    return std::nullopt;
}

// The photos of the backup unpacked beside upload/images, when the backup
// has its photo archive; an empty text when there is nothing to put back,
// or (with `r` set to the refusal) when the archive cannot be used.
QString stagePhotosOf(const QString& source, Result& r) {
    const QString archive = photoArchiveOf(source);
    if (!QFileInfo(archive).isFile())
        return {};
    try {
        return stagePhotoArchive(archive);
    } catch (const exchange::Error& e) {
        r = refused({QStringLiteral("照片文件 %1 不能使用：%2").arg(QFileInfo(archive).fileName(), e.message())});
        return {};
    }
}

}  // namespace

QString proposedBackupName() {
    return QStringLiteral("备份-") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

bool isLiveDatabaseFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;  // a file that does not exist yet is none of ours
    return settings::isSurveyDatabaseFile(path);
}

Result backup(const QString& target) {
    // Both files are written under names of their own first; only when both
    // are whole do they take the chosen names.
    const QString dbSaving = target + QStringLiteral(".saving-db");
    const QString archive = photoArchiveOf(target);
    const QString photosSaving = target + QStringLiteral(".saving-photos");
    const auto cleanUp = [&] {
        QFile::remove(dbSaving);
        QFile::remove(photosSaving);
    };
    Result r;
    try {
        db::Connection source;
        db::backupTo(source, dbSaving);
    } catch (const db::Error& e) {
        cleanUp();
        return failed(e.message());
    }
    bool sound = false;
    try {
        sound = db::integrityProblems(dbSaving, settings::glob().config.dbPassword).isEmpty();
    } catch (const db::Error&) {
    }
    try {
        r.photos = writePhotoArchive(photosSaving);
    } catch (const exchange::Error& e) {
        cleanUp();
        return failed(e.message());
    }
    if (!moveFile(dbSaving, target)) {
        cleanUp();
        return failed(QStringLiteral("无法写入 %1").arg(target));
    }
    if (r.photos > 0 ? !moveFile(photosSaving, archive) : QFileInfo::exists(archive) && !QFile::remove(archive))
        return failed(QStringLiteral("无法写入 %1").arg(archive));
    r.outcome = sound ? Outcome::Done : Outcome::UnsoundCopy;
    return r;
}

Result restore(const QString& source) {
    const QFileInfo chosen(source);
    if (!chosen.exists())
        return refused();
    // Opening a pipe or a device waits for a writer that never comes; only
    // a regular file (also behind a link) is opened at all.
    if (!chosen.isFile())
        return refused({QStringLiteral("不是普通文件（如管道、设备或文件夹）")});
    db::Registry::closeAll();
    removeStaged();
    if (std::optional<Result> refused = stageSource(source))
        return *refused;
    Rebuilt rebuilt;
    try {
        rebuilt = rebuildFrom(sourceCopyPath(), stagingPath());
    } catch (const db::Error& e) {
        removeStaged();
        return failed(e.message());
    }
    QFile::remove(sourceCopyPath());
    if (!rebuilt.readable || !rebuilt.refusals.isEmpty()) {
        removeStaged();
        return refused(rebuilt.refusals);
    }
    Result r;
    const QString photos = stagePhotosOf(source, r);
    if (r.outcome != Outcome::Done) {
        removeStaged();
        return r;
    }
    r = replaceDatabase(stagingPath());
    if (r.outcome != Outcome::Done) {
        discardStagedPhotos(photos);
        return r;
    }
    r.listed = rebuilt.listed;
    r.listedTotal = rebuilt.listedTotal;
    r.photosRestored = !photos.isEmpty() && putStagedPhotos(photos);
    return r;
}

Outcome clearDatabase() {
    if (!QFile::exists(settings::glob().blankDatabasePath()))
        return Outcome::Failed;
    db::Registry::closeAll();
    removeStaged();
    try {
        settings::installBlankDatabase(stagingPath());
    } catch (const db::Error&) {
        removeStaged();
        return Outcome::Failed;
    }
    return replaceDatabase(stagingPath()).outcome;
}

bool removePhotoFolder() { return keepPhotoFolderAside(); }

QStringList removeForeignSchemaObjects() {
    const settings::Session& s = settings::glob();
    try {
        db::Connection live(db::Settings{s.databasePath(), s.config.dbPassword, false});
        const QString listing =
            QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') ORDER BY type, name");
        const QList<db::Row> present = live.query(listing);
        if (present.isEmpty())
            return {};  // the common case: nothing to compare, the blank database stays closed
        QSet<QString> own;
        if (QFile::exists(s.blankDatabasePath())) {
            db::Connection blank(db::Settings{s.blankDatabasePath(), settings::Config().dbPassword, false});
            for (const db::Row& r : blank.query(listing))
                own.insert(r.text(0) + u'/' + r.text(1).toLower());
        }
        QStringList removed;
        db::Connection::Transaction tx(live);
        for (const db::Row& r : present) {
            if (own.contains(r.text(0) + u'/' + r.text(1).toLower()))
                continue;
            const bool trigger = r.text(0) == QLatin1String("trigger");
            live.exec(QStringLiteral("DROP %1 %2").arg(trigger ? QStringLiteral("TRIGGER") : QStringLiteral("VIEW"),
                                                      db::quoteIdentifier(r.text(1))));
            removed << (trigger ? QStringLiteral("触发器 %1") : QStringLiteral("视图 %1")).arg(r.text(1));
        }
        tx.commit();
        return removed;
    } catch (const db::Error&) {
        // A database that does not open is reported by the first window or
        // command that reads it.
        return {};
    }
}

}  // namespace app::maintenance
