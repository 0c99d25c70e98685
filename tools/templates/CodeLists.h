#pragma once
// The code lists' items as the blank database gets them, for headings.
#include <QMap>
#include <QString>

namespace templates {

// dm_ table -> (bh -> mc), read from the seed folder's codes.csv.
// Throws xlsx::Error when the file cannot be read.
QMap<QString, QMap<QString, QString>> readCodeLists(const QString& seedFolder);

}  // namespace templates
