/*
 * Reads the seed folder's codes.csv into a map from code table to (code → name), skipping the
 * heading line. A file that cannot be opened throws `xlsx::Error`.
 */
#include "tools/templates/CodeLists.h"

#include <QFile>
#include <QStringList>

#include "xlsx/Error.h"

namespace templates {

QMap<QString, QMap<QString, QString>> readCodeLists(const QString& seedFolder) {
    QFile file(seedFolder + QStringLiteral("/codes.csv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw xlsx::Error(QStringLiteral("cannot read %1").arg(file.fileName()));
    QMap<QString, QMap<QString, QString>> lists;
    file.readLine();  // heading: table,bh,mc,TAB
    while (!file.atEnd()) {
        // Each line is trimmed and split at every comma. Lines with fewer than three fields are
        // skipped, fields after the third are ignored, and a repeated table and code keeps the
        // last name.
        const QStringList f = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(','));
        if (f.size() >= 3)
            lists[f[0]][f[1]] = f[2];
    }
    return lists;
}

}  // namespace templates
