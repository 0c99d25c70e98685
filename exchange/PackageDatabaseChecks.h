#pragma once
// What a package's database must be before any of its rows is read for the
// import: ordinary survey tables with the package columns and no others,
// whole keys, values an editor would accept, and an intact file. Each check
// reads the package attached under `schema`; a failure throws Error with a
// message fit to show.
#include <QList>
#include <QString>
#include <QStringList>

#include "db/Connection.h"
#include "exchange/PackageImport.h"

namespace exchange {

void checkPackageDatabase(db::Connection& c, const QString& schema);

// Every value the package would bring in against what its column may hold.
void checkPackageValues(db::Connection& c, const QString& schema);

// The enterprises the package carries: one per code, whatever its case,
// each as its first row has it (the row the merge copies).
QList<EnterpriseCopy> packageCopies(db::Connection& c, const QString& schema);

// The codes the package's tz_qiye holds more than once.
QStringList duplicateCodes(db::Connection& c, const QString& schema);

}  // namespace exchange
