/*
 * Links photo paths held in survey rows to files below the program's upload/images folder.
 * photoPathsOwned collects the paths in a set of rows and in the rows they own. unnamedPaths keeps
 * only the paths no row names in either slash spelling. removePhotoFiles deletes those files and
 * then calls removeEmptyFolders, which walks up through folders that are left empty.
 */
#include "facilities/PhotoFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "db/Connection.h"
#include "facilities/Hierarchy.h"
#include "fields/Photo.h"
#include "survey/Tables.h"

namespace facilities {

namespace {

QString backslashed(QString path) { return path.replace(QLatin1Char('/'), QLatin1Char('\\')); }

// SQLite allows far more, but older builds stop at 999 bound values.
constexpr int kChunk = 400;

}  // namespace

QStringList photoPathsOwned(db::Connection& c, const QString& table, int parts, const QVariantList& values) {
    QStringList paths;
    QList<const survey::Table*> scope{&survey::table(table)};
    scope += survey::descendants(table);
    for (const survey::Table* t : scope) {
        const QStringList columns = t->photoColumns();
        if (columns.isEmpty())
            continue;
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                .arg(columns.join(QStringLiteral(", ")), t->name, keyCondition(*t, parts));
        // Blank paths are skipped, and a path named by several rows is listed once.
        for (const db::Row& row : c.query(sql, values))
            for (int i = 0; i < row.size(); ++i)
                if (!row.text(i).trimmed().isEmpty() && !paths.contains(row.text(i)))
                    paths << row.text(i);
    }
    return paths;
}

QStringList unnamedPaths(db::Connection& c, const QStringList& paths) {
    QSet<QString> named;
    for (qsizetype from = 0; from < paths.size(); from += kChunk) {
        QVariantList asked;
        // A path is asked for in both spellings; what the rows hold is one of them.
        for (const QString& p : paths.mid(from, kChunk))
            asked << backslashed(p) << QString(p).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString marks = QStringList(asked.size(), QStringLiteral("?")).join(QLatin1Char(','));
        for (const survey::Table& t : survey::tables())
            for (const QString& column : t.photoColumns())
                for (const db::Row& row :
                     c.query(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IN (%3)").arg(column, t.name, marks),
                             asked))
                    named.insert(backslashed(row.text(0)));
    }
    QStringList out;
    for (const QString& p : paths)
        if (!named.contains(backslashed(p)))
            out << p;
    return out;
}

void removeEmptyFolders(const QString& programFolder, const QString& folder) {
    // The program folder is joined without a separator, so it is expected to end with one.
    const QString root = QDir::cleanPath(programFolder + QStringLiteral("upload/images"));
    QString dir = QDir::cleanPath(folder);
    // The test needs root plus '/', so upload/images itself is never removed.
    while (dir.startsWith(root + QLatin1Char('/')) &&
           QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (!QDir().rmdir(dir))
            return;
        dir = QFileInfo(dir).absolutePath();
    }
}

QStringList removePhotoFiles(const QString& programFolder, const QStringList& storedPaths) {
    QStringList failed;
    for (const QString& stored : storedPaths) {
        const QString file = fields::storedPhotoFile(programFolder, stored);
        // Missing files and paths that storedPhotoFile rejects are not reported as failures.
        if (file.isEmpty() || !QFileInfo::exists(file))
            continue;
        if (!QFile::remove(file)) {
            failed << file;
            continue;
        }
        removeEmptyFolders(programFolder, QFileInfo(file).absolutePath());
    }
    return failed;
}

}  // namespace facilities
