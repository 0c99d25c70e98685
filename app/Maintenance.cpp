#include "app/Maintenance.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>

#include <filesystem>
#include <system_error>

#include "db/Connection.h"
#include "db/Schema.h"
#include "settings/Config.h"
#include "settings/Glob.h"
#include "settings/OwnFiles.h"
#include "survey/JournalSchema.h"
#include "survey/Tables.h"

namespace app::maintenance {

namespace {

// Where a restore file or the re-keyed blank database is copied and checked
// before it is written into ccdata.db: beside it, in the program folder.
QString stagingPath() { return settings::glob().programFolder + QStringLiteral("ccdata.db.incoming"); }

void removeWithPartial(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".partial"));
}

// Survey tables come from the table description; every other table the
// program reads (codes, regions, users, summary levels) is taken from the
// blank database, so a backup that lacks one is refused here rather than
// failing later with "no such table" in some window.
QList<QPair<QString, QStringList>> requiredTables() {
    QList<QPair<QString, QStringList>> required;
    QStringList surveyNames;
    for (const survey::Table& t : survey::tables()) {
        required.append({t.name, t.columnNames()});
        surveyNames << t.name;
    }
    const QString blank = settings::glob().blankDatabasePath();
    if (!QFile::exists(blank))
        return required;
    try {
        db::Connection c(db::Settings{blank, settings::Config().dbPassword, false});
        const QList<db::Row> rows = c.query(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
            "ORDER BY rowid"));
        for (const db::Row& r : rows) {
            const QString name = r.text(0);
            // A backup from before the import journal is sound: it gets the journal's tables at its first import.
            if (!surveyNames.contains(name, Qt::CaseInsensitive) &&
                !survey::journalTables().contains(name, Qt::CaseInsensitive))
                required.append({name, db::columnNames(c, name)});
        }
    } catch (const db::Error&) {
        // An unreadable blank database is reported at "清空"; the survey
        // tables are still checked.
    }
    return required;
}

// What keeps the (staged) file at `path` from standing in for ccdata.db;
// empty when it can. Throws db::Error when it does not open with the key.
QStringList restoreProblems(const QString& path) {
    QStringList problems;
    {
        db::Connection c(db::Settings{path, settings::glob().config.dbPassword, false});
        for (const auto& [table, columns] : requiredTables()) {
            const QList<db::Row> found =
                c.query(QStringLiteral("SELECT type, sql FROM sqlite_master WHERE name = ? COLLATE NOCASE"), {table});
            if (found.isEmpty()) {
                problems << QStringLiteral("缺少数据表 %1").arg(table);
                continue;
            }
            // A view or a virtual table answers like a table until something
            // writes to it or its module is missing.
            const bool ordinary =
                found[0].text(0) == QLatin1String("table") &&
                !found[0].text(1).trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
            if (!ordinary) {
                problems << QStringLiteral("%1 不是普通数据表").arg(table);
                continue;
            }
            const QStringList present = db::columnNames(c, table);
            QStringList missing;
            for (const QString& column : columns)
                if (!present.contains(column, Qt::CaseInsensitive))
                    missing << column;
            if (!missing.isEmpty())
                problems << QStringLiteral("数据表 %1 缺少字段 %2").arg(table, missing.join(QStringLiteral("、")));
        }
    }
    if (!db::integrityProblems(path, settings::glob().config.dbPassword).isEmpty())
        problems << QStringLiteral("文件已损坏（完整性检查未通过）");
    return problems;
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
        removeWithPartial(fresh);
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
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(fresh).toStdString(), QFile::encodeName(s.backupCopyPath()).toStdString(),
                            ec);
    if (ec) {
        QFile::remove(fresh);
        return Outcome::NoSafetyCopy;
    }
    return Outcome::Done;
}

// Safety copy first, then the checked file at `staged` is written into
// ccdata.db in one transaction, so ccdata.db keeps its place (and any other
// instance's open connection sees the change instead of a file swapped
// under it). The staged file is gone afterwards either way.
Outcome replaceDatabase(const QString& staged) {
    const Outcome safety = takeSafetyCopy();
    if (safety != Outcome::Done) {
        QFile::remove(staged);
        return safety;
    }
    Outcome outcome = Outcome::Done;
    try {
        const settings::Session& s = settings::glob();
        db::Connection live(db::Settings{s.databasePath(), s.config.dbPassword, false});
        db::restoreFrom(live, staged);
    } catch (const db::Error&) {
        outcome = Outcome::Failed;
    }
    QFile::remove(staged);
    return outcome;
}

}  // namespace

QString proposedBackupName() {
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral("备份-") + date.mid(date.indexOf(QLatin1Char('-')));
}

bool isLiveDatabaseFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;  // a file that does not exist yet is none of ours
    return settings::isSurveyDatabaseFile(path);
}

Outcome backup(const QString& target) {
    try {
        db::Connection source;
        db::backupTo(source, target);
    } catch (const db::Error&) {
        return Outcome::Failed;
    }
    try {
        if (db::integrityProblems(target, settings::glob().config.dbPassword).isEmpty())
            return Outcome::Done;
    } catch (const db::Error&) {
    }
    return Outcome::UnsoundCopy;
}

Result restore(const QString& source) {
    const QFileInfo chosen(source);
    if (!chosen.exists())
        return {Outcome::Refused, {}};
    // Opening a pipe or a device waits for a writer that never comes; only
    // a regular file (also behind a link) is opened at all.
    if (!chosen.isFile())
        return {Outcome::Refused, {QStringLiteral("不是普通文件（如管道、设备或文件夹）")}};
    db::Registry::closeAll();
    const QString staged = stagingPath();
    removeWithPartial(staged);
    QStringList problems;
    try {
        // The copy is what gets checked and written, so the chosen file
        // changing in the meantime cannot slip anything past the checks.
        const QString key = settings::glob().config.dbPassword;
        db::copyRekeyed(source, key, staged, key);
        problems = restoreProblems(staged);
    } catch (const db::Error&) {
        removeWithPartial(staged);
        return {Outcome::Refused, {}};
    }
    if (!problems.isEmpty()) {
        QFile::remove(staged);
        return {Outcome::Refused, problems};
    }
    return {replaceDatabase(staged), {}};
}

Outcome clearDatabase() {
    if (!QFile::exists(settings::glob().blankDatabasePath()))
        return Outcome::Failed;
    db::Registry::closeAll();
    const QString staged = stagingPath();
    removeWithPartial(staged);
    try {
        settings::installBlankDatabase(staged);
    } catch (const db::Error&) {
        removeWithPartial(staged);
        return Outcome::Failed;
    }
    return replaceDatabase(staged);
}

bool removePhotoFolder() {
    QDir images(settings::glob().imagesFolder());
    if (!images.exists())
        return true;
    return images.removeRecursively();
}

}  // namespace app::maintenance
