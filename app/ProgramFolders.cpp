/*
 * Chooses the data and resource folders, in this order of precedence: an explicit home, a run in
 * place, then an installation. For an installation, it also creates the data folder and seeds its
 * conf.ini.
 */
#include "app/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {

ProgramFolders locateProgramFolders(const QString& home, const QString& executableFolder, const QString& xdgDataHome,
                                    const QString& userHome) {
    if (!home.isEmpty()) {
        const QString folder = QDir(home).absolutePath();
        // Data and resources are the same folder, and nothing is copied later.
        return {folder, folder, false};
    }
    const QDir exe(executableFolder);
    if (QFileInfo::exists(exe.filePath(QStringLiteral("doc/ccdata_blank.db"))))
        return {exe.absolutePath(), exe.absolutePath(), false};
    // Relative or empty values of the variable are to be ignored.
    const QString dataHome =
        QDir::isAbsolutePath(xdgDataHome) ? xdgDataHome : userHome + QStringLiteral("/.local/share");
    // Example: an executable in /usr/bin with HOME=/home/u gives /home/u/.local/share/skelvar for
    // data and /usr/share/skelvar for resources.
    return {QDir::cleanPath(dataHome + QStringLiteral("/skelvar")),
            QDir::cleanPath(exe.absoluteFilePath(QStringLiteral("../share/skelvar"))), true};
}

bool prepareDataFolder(const ProgramFolders& folders, QString* error) {
    if (!folders.installed)
        return true;
    if (!QDir().mkpath(folders.data)) {
        *error = QStringLiteral("无法建立程序数据目录: %1").arg(folders.data);
        return false;
    }
    const QString ini = folders.data + QStringLiteral("/conf.ini");
    const QString defaults = folders.resources + QStringLiteral("/conf.ini");
    // An existing conf.ini is never overwritten, and a missing default is not an error.
    if (!QFile::exists(ini) && QFile::exists(defaults)) {
        if (!QFile::copy(defaults, ini)) {
            *error = QStringLiteral("无法复制配置文件到: %1").arg(ini);
            return false;
        }
        // The installed copy is read-only; the user's copy is the user's to edit.
        QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return true;
}

}  // namespace app
