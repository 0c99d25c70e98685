#pragma once
// The workbook route of a data package: the data workbook is read and
// checked by the spreadsheet exchange, its enterprises planned as the
// database route plans them, and written through the import batch.
#include <QList>
#include <QString>

#include "db/Connection.h"
#include "exchange/PackageImport.h"
#include "facilities/Store.h"

namespace exchange {

// Throws Error or Refused; the batch's transaction is rolled back then.
void importWorkbookMember(db::Connection& c, const QString& programFolder, const QString& path,
                          const ImportOptions& options, const RunHook& run,
                          const QList<facilities::ImportedPhoto>& plans, PackageOutcome& o);

}  // namespace exchange
