#include "app/Maintenance.h"

#include <QDate>
#include <QDir>
#include <QFile>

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

// Keeps a safety copy, then puts `replacement` in place of ccdata.db.
Outcome replaceDatabase(const QString& replacement) {
    const settings::Session& s = settings::glob();
    db::Registry::closeAll();
    if (!copyFile(s.databasePath(), s.backupCopyPath()))
        return Outcome::Failed;
    if (!QFile::remove(s.databasePath()) || !QFile::copy(replacement, s.databasePath())) {
        putBackSafetyCopy();
        return Outcome::Failed;
    }
    QFile(s.databasePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return Outcome::Done;
}

}  // namespace

QString proposedBackupName() {
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral("备份-") + date.mid(date.indexOf(QLatin1Char('-')));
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
    return replaceDatabase(source);
}

Outcome clearDatabase() {
    const QString blank = settings::glob().blankDatabasePath();
    if (!QFile::exists(blank))
        return Outcome::Failed;
    return replaceDatabase(blank);
}

bool removePhotoFolder() {
    QDir images(settings::glob().imagesFolder());
    if (!images.exists())
        return true;
    return images.removeRecursively();
}

}  // namespace app::maintenance
