/*
 * Decides whether a chosen output path names one of the program's own files by comparing
 * link-free, ".."-free paths. resolved() canonicalises each side, and within() tests whether a
 * path lies inside a folder. isOwnFile and isSurveyDatabaseFile compare against paths derived from
 * the session, so the session must already be started. claimOutput refuses such a path, and
 * otherwise clears leftovers beside it.
 */
#include "settings/OwnFiles.h"

#include "settings/TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include "settings/Glob.h"

namespace settings {

namespace {

// The path with every link and ".." resolved as far as the path exists; a
// file not there yet keeps its name below its resolved folder.
QString resolved(const QString& path) {
    // A relative path is taken against the current working directory, and cleanPath collapses "."
    // and "..".
    const QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    const QString whole = info.canonicalFilePath();
    if (!whole.isEmpty())
        return whole;
    // canonicalFilePath is empty for a file that does not exist, so the parent folder is resolved
    // instead. When that is missing too, the cleaned absolute path is returned unresolved.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return info.absoluteFilePath();
    return folder + QLatin1Char('/') + info.fileName();
}

bool within(const QString& file, const QString& folder) {
    const QString root = resolved(folder);
    // The added '/' keeps a sibling such as "/x/upload2/f" from counting as inside "/x/upload".
    return file == root || file.startsWith(root + QLatin1Char('/'));
}

}  // namespace

bool isOwnFile(const QString& path) {
    // An empty or blank path names no file, so it is never refused as one of ours.
    if (path.trimmed().isEmpty())
        return false;
    const Session& s = glob();
    const QString chosen = resolved(path);
    // All of upload/ is covered, not only upload/images/. The trailing '/' of tempFolder() is
    // removed by cleanPath before the comparison.
    return isSurveyDatabaseFile(path) || chosen == resolved(s.iniPath()) ||
           within(chosen, s.programFolder + QStringLiteral("upload")) || within(chosen, s.tempFolder());
}

bool isSurveyDatabaseFile(const QString& path) {
    const Session& s = glob();
    const QString chosen = resolved(path);
    // Each candidate is resolved as well, so a link on either side still matches.
    for (const QString& ours : {s.databasePath(), s.backupCopyPath(), s.blankDatabasePath()})
        if (chosen == resolved(ours))
            return true;
    return false;
}

QString ownFileRefusal(const QString& path) {
    return QStringLiteral(
               "“%1”是本程序自己的文件（调查数据库、其安全副本、空白数据库、conf.ini，或 upload、temp "
               "目录中的文件），不能用作输出文件，请另选文件名")
        .arg(path);
}

QString claimOutput(const QString& programFolder, const QString& path) {
    if (isOwnFile(path))
        return ownFileRefusal(path);
    // Leftovers are cleared only once the path is known not to be one of ours.
    removeLeftoversBeside(programFolder, path);
    return QString();
}

}  // namespace settings
