#include "app/Maintenance.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include "db/Connection.h"
#include "db/Schema.h"
#include "settings/Glob.h"
#include "survey/Tables.h"

namespace app::maintenance {

namespace {

// Whole-file copy that creates or replaces the target.
bool copyFile(const QString& from, const QString& to) {
    if (QFile::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}

// Puts the safety copy back after a failed replacement; its own failure is
// passed over, as nothing more can be done about it here.
void putBackSafetyCopy() {
    const settings::Session& s = settings::glob();
    if (QFile::exists(s.backupCopyPath()))
        copyFile(s.backupCopyPath(), s.databasePath());
}

// Keeps a safety copy, then lets `install` write the new ccdata.db.
Outcome replaceDatabase(const std::function<void(const QString& target)>& install) {
    const settings::Session& s = settings::glob();
    db::Registry::closeAll();
    if (!copyFile(s.databasePath(), s.backupCopyPath()))
        return Outcome::Failed;
    try {
        install(s.databasePath());
    } catch (const db::Error&) {
        putBackSafetyCopy();
        return Outcome::Failed;
    }
    QFile(s.databasePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return Outcome::Done;
}

// Byte copy through a file beside the target, renamed over it when complete.
void copyOver(const QString& from, const QString& to) {
    const QString partial = to + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!QFile::copy(from, partial))
        throw db::Error(QStringLiteral("%1: 无法复制").arg(from));
    if (QFile::exists(to) && !QFile::remove(to)) {
        QFile::remove(partial);
        throw db::Error(QStringLiteral("%1: 无法替换").arg(to));
    }
    if (!QFile::rename(partial, to))
        throw db::Error(QStringLiteral("%1: 无法替换").arg(to));
}

}  // namespace

QString proposedBackupName() {
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral("备份-") + date.mid(date.indexOf(QLatin1Char('-')));
}

bool isLiveDatabaseFile(const QString& path) {
    const QString chosen = QFileInfo(path).canonicalFilePath();
    if (chosen.isEmpty())
        return false;  // a file that does not exist yet is none of ours
    const settings::Session& s = settings::glob();
    for (const QString& ours : {s.databasePath(), s.backupCopyPath(), s.blankDatabasePath()})
        if (QFileInfo(ours).canonicalFilePath() == chosen)
            return true;
    return false;
}

bool backup(const QString& target) {
    try {
        db::Connection source;
        db::backupTo(source, target);
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

bool isUsableDatabase(const QString& path) {
    if (!db::canOpen(path, settings::glob().config.dbPassword))
        return false;
    try {
        db::Connection c(db::Settings{path, settings::glob().config.dbPassword, false});
        if (c.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
            return false;
        for (const survey::Table& table : survey::tables())
            if (!db::hasColumn(c, table.name, table.packageColumns().value(0)))
                return false;
        return db::hasColumn(c, QStringLiteral("userinfo"), QStringLiteral("f2"));
    } catch (const db::Error&) {
        return false;
    }
}

Outcome restore(const QString& source) {
    if (!isUsableDatabase(source))
        return Outcome::Refused;
    return replaceDatabase([&source](const QString& target) { copyOver(source, target); });
}

Outcome clearDatabase() {
    const QString blank = settings::glob().blankDatabasePath();
    if (!QFile::exists(blank))
        return Outcome::Failed;
    return replaceDatabase(settings::installBlankDatabase);
}

bool removePhotoFolder() {
    QDir images(settings::glob().imagesFolder());
    if (!images.exists())
        return true;
    return images.removeRecursively();
}

}  // namespace app::maintenance
