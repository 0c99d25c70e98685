#include "settings/Glob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/Connection.h"

namespace settings {

Session& glob() {
    static Session session;
    return session;
}

void startSession(const QString& programFolder, QStringList* problems) {
    Session& s = glob();
    QString folder = QDir(programFolder).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    s.programFolder = folder;
    s.config = Config::load(s.iniPath(), problems);

    if (!QFile::exists(s.databasePath()) && QFile::exists(s.blankDatabasePath()))
        QFile::copy(s.blankDatabasePath(), s.databasePath());
    QFile(s.databasePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                           QFile::ReadOther);
    QDir().mkpath(s.imagesFolder());

    db::Registry::setSettings({s.databasePath(), s.config.dbPassword});
}

}  // namespace settings
