#pragma once
// The items of the code lists as the blank database is seeded with them, so
// the help page lists exactly what the clerk can pick.
#include <QHash>
#include <QList>
#include <QString>

namespace fieldhelp {

struct CodeItem {
    QString code;
    QString name;
    int tab = 0;  // list position where the code table is ordered by TAB
};

// dm_ table name -> its items in file order. Reads codes.csv of `seedDir`;
// an unreadable file gives an empty map (the caller reports it).
QHash<QString, QList<CodeItem>> readCodeItems(const QString& seedDir);

}  // namespace fieldhelp
