/*
 * Reads the seeded code lists from codes.csv into a map keyed by lower-cased table name. It then
 * sorts each list the way its code table is ordered, so the help page lists items in the order the
 * editors show them.
 */
#include "help/CodeItems.h"

#include <QFile>
#include <QStringList>
#include <algorithm>

#include "survey/Codes.h"

namespace fieldhelp {

QHash<QString, QList<CodeItem>> readCodeItems(const QString& seedDir) {
    QHash<QString, QList<CodeItem>> items;
    QFile file(seedDir + QStringLiteral("/codes.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return items;
    // Splitting on '\n' and then trimming each line also drops a trailing '\r' from CRLF files.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // First line: table,bh,mc,TAB. The seed holds no quoted commas.
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].trimmed().split(QLatin1Char(','));
        // Blank or short lines are skipped. A missing or non-numeric fourth cell gives tab 0.
        if (cells.size() < 3)
            continue;
        items[cells[0].toLower()].append({cells[1], cells[2], cells.value(3).toInt()});
    }
    // In the order the editors' lists show them.
    for (auto it = items.begin(); it != items.end(); ++it) {
        // Tables ordered by TAB sort on the tab number and all others on the code text.
        // stable_sort keeps file order among equal keys.
        const bool byTab = survey::codeTable(it.key()).orderBy == QLatin1String("TAB");
        std::stable_sort(it->begin(), it->end(), [byTab](const CodeItem& a, const CodeItem& b) {
            return byTab ? a.tab < b.tab : a.code < b.code;
        });
    }
    return items;
}

}  // namespace fieldhelp
