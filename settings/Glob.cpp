/*
 * Keeps one Session for the whole process and fills it at start-up. startSession makes the program
 * and resource folders absolute with a trailing '/', loads conf.ini, and creates a missing
 * database from the blank copy. It then hands the database path and key to the connection
 * registry. The path helpers of Session, templateFolderOf and installBlankDatabase all build on
 * these folders, so they give meaningful paths only after startSession has run.
 */
#include "settings/Glob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/Connection.h"

namespace settings {

Session& glob() {
    // A function-local static is built on the first call, and C++ makes that first construction
    // thread-safe; every later call returns the same object.
    static Session session;
    return session;
}

// The source key is that of a default-constructed Config and the target key is the one read from
// conf.ini, so the copy ends up keyed for this installation.
void installBlankDatabase(const QString& target) {
    const Session& s = glob();
    // The blank database is delivered keyed with the default key.
    db::copyRekeyed(s.blankDatabasePath(), Config().dbPassword, target, s.config.dbPassword);
}

namespace {

QString withSlash(const QString& path) {
    QString folder = QDir(path).absolutePath();
    // absolutePath drops a trailing '/' except on the root, so "/opt/app/" becomes "/opt/app/"
    // again and "/" does not turn into "//".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

}  // namespace

QString templateFolderOf(const QString& programFolder) {
    const Session& s = glob();
    const QString folder = withSlash(programFolder);
    // Both sides are absolute with a trailing '/', so "/opt/app" matches a session folder of
    // "/opt/app/" and yields the resource folder's template/.
    if (!s.programFolder.isEmpty() && folder == s.programFolder)
        return s.templateFolder();
    return folder + QStringLiteral("template/");
}

void startSession(const QString& programFolder, QStringList* problems, const QString& resourceFolder) {
    Session& s = glob();
    s.programFolder = withSlash(programFolder);
    s.resourceFolder = withSlash(resourceFolder.isEmpty() ? programFolder : resourceFolder);
    s.config = Config::load(s.iniPath(), problems);

    // The copy is made only when the database is missing and a blank exists. A db::Error becomes a
    // line in `problems` (dropped when null) instead of ending start-up.
    if (!QFile::exists(s.databasePath()) && QFile::exists(s.blankDatabasePath())) {
        try {
            installBlankDatabase(s.databasePath());
        } catch (const db::Error& e) {
            if (problems)
                problems->append(QStringLiteral("无法建立数据库 %1：%2").arg(s.databasePath(), e.message()));
        }
    }
    // The result is ignored, so a database that still does not exist leaves this without effect.
    QFile(s.databasePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QDir().mkpath(s.imagesFolder());

    db::Registry::setSettings({s.databasePath(), s.config.dbPassword});
}

}  // namespace settings
