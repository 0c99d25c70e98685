#pragma once
// The database route of a data package: the package's database is checked,
// its enterprises planned, and the rows of those it writes copied table by
// table in one transaction of the import batch.
#include <QList>
#include <QString>

#include "db/Connection.h"
#include "exchange/PackageImport.h"
#include "facilities/Store.h"

namespace exchange {

// Throws Error or Refused; the batch's transaction is rolled back then.
void importDatabaseMember(db::Connection& c, const QString& programFolder, const QString& path, const QString& key,
                          const ImportOptions& options, const RunHook& run,
                          const QList<facilities::ImportedPhoto>& plans, PackageOutcome& o);

}  // namespace exchange
