#pragma once
// The picture names of doc/images/screenshots.txt, in file order.
#include <QString>
#include <QStringList>

namespace screenshots {

// "name.png   what the window shows", one a line; blank lines and # comments
// aside. An unreadable file gives an empty list.
QStringList listedPictures(const QString& path);

}  // namespace screenshots
