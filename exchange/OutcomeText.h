#pragma once
// What a package import did or will do: one line per package for scripts
// (the import command), and the clerk's words shared by the message boxes of
// a single package and the list of a run of several.
#include <QList>
#include <QString>
#include <QStringList>

#include "exchange/PackageImport.h"

namespace exchange {

// "<file>: replaced=N added=N rows=<table>:N,..." followed, when there is
// something to say, by " duplicates=", " foreign=<table>:N,...",
// " foreign-codes=", " unfiled=", " superseded=<code>@<file kept>,...",
// " older=<code>,..." and " outside=<code>,..."; or "<file>: refused: <reason>".
QString outcomeLine(const PackageOutcome& o);
// "<file>: photos=N replaced=N" and " unfiled=" when some were not filed.
QString picturesLine(const PackageOutcome& o);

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
