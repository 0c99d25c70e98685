#pragma once
// What a package import did or will do, in the clerk's words: shared by the
// message boxes of a single package and the list of a run of several.
#include <QList>
#include <QString>
#include <QStringList>

#include "exchange/PackageImport.h"

namespace exchange {

// Rows per table under the names the clerks know ("企业 1 行，库区 3 行").
QString rowCountsText(const TableRowCounts& counts);

// "<code> <name>" of an enterprise the package carries.
QString enterpriseText(const PackageOutcome& o, const QString& code);

// What the package left out or what the office should look at, one line
// each, unindented: rows of other enterprises, photos not filed, copies
// another package of the run holds newer (or this one's kept over
// another's), older copies replacing stored ones, enterprises outside the
// office's region. `run` holds the other packages' outcomes, for the times
// of their copies.
QStringList noteLines(const PackageOutcome& o, const QList<PackageOutcome>& run = {});

}  // namespace exchange
