#pragma once
// A data package unpacked: its one data file (a database or a workbook) and
// its photos, in a folder of its own under temp/.
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "exchange/PackageArchive.h"

namespace exchange {

// A fresh folder under temp/, removed with everything in it when the
// import of the package ends, whichever way it ends.
std::unique_ptr<QTemporaryDir> unpackFolder(const QString& programFolder);

bool nameEnds(const QString& name, const char* suffix);

struct Members {
    QList<UnpackedMember> data;
    QList<UnpackedMember> photos;
};

// Tells the data file from the photos. Throws Error for a package of more
// than one data file or an .mdb one, Refused (nothing to import) for an
// empty one.
Members sortMembers(const QList<UnpackedMember>& all);

}  // namespace exchange
