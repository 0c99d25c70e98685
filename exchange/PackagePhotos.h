#pragma once
// The photos a package brings: where each one is filed, which belong to the
// enterprises it carries, and filing photos that come without rows.
#include <QList>
#include <QString>
#include <QStringList>

#include "db/Connection.h"
#include "exchange/PackageArchive.h"
#include "exchange/PackageImport.h"
#include "facilities/Store.h"

namespace exchange {

// Where a photo member goes: the photo folder of the county its name starts
// with. Checked for every photo before anything is written; throws Error.
facilities::ImportedPhoto planPhoto(db::Connection& c, const QString& programFolder, const UnpackedMember& m);

// The photos of the enterprises the package carries; a photo named after
// any other enterprise would overwrite that enterprise's file, so it is left
// out and named in the outcome.
QList<facilities::ImportedPhoto> carriedPhotos(const QList<facilities::ImportedPhoto>& plans,
                                               const QStringList& carried, PackageOutcome& o);

// Photos without rows (a picture package, or a data package that holds only
// photos): each one filed is there to stay, so one that cannot be filed is
// named rather than the package refused.
void filePhotos(db::Connection& c, const QString& programFolder, const QList<facilities::ImportedPhoto>& plans,
                const ImportOptions& options, PackageOutcome& o);

}  // namespace exchange
