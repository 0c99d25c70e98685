#include "help/CodeItems.h"

#include <QFile>
#include <QStringList>

namespace fieldhelp {

QHash<QString, QList<CodeItem>> readCodeItems(const QString& seedDir) {
    QHash<QString, QList<CodeItem>> items;
    QFile file(seedDir + QStringLiteral("/codes.csv"));
    if (!file.open(QIODevice::ReadOnly)) return items;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // First line: table,bh,mc,TAB. The seed holds no quoted commas.
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].trimmed().split(QLatin1Char(','));
        if (cells.size() < 3) continue;
        items[cells[0].toLower()].append({cells[1], cells[2]});
    }
    return items;
}

}  // namespace fieldhelp
