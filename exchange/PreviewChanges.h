#pragma once
// What an import would change (or changed) in the enterprises it replaces,
// put in words for the import preview: a count beside each enterprise, and
// every change on demand.
#include <QString>

#include "exchange/PackageImport.h"

namespace exchange {

// "改动 3 项，新增 1 行，删除 0 行" for an enterprise the package replaces;
// empty for any other.
QString changeCount(const PackageOutcome& o, const QString& code);

// Every change of every enterprise the package replaces, one line each,
// under a line naming the enterprise; empty when it replaces none.
QString changeDetails(const PackageOutcome& o);

}  // namespace exchange
