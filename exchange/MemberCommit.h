#pragma once
// The journal entry of a member's import and its end, shared by the database
// and the workbook route.
#include <QList>
#include <QStringList>

#include "exchange/PackageImport.h"
#include "facilities/Store.h"

namespace exchange {

// Sets up the journal entry of this package before the first row is written.
void startJournal(facilities::ImportBatch& batch, const ImportOptions& options, const PackageOutcome& o);

// The enterprises the package carries that it leaves as they are.
void noteLeftOut(facilities::ImportBatch& batch, const QStringList& kept, const QStringList& superseded,
                 const PackageOutcome& o);

// The end of a data member's import: a dry run lets the batch roll back;
// otherwise the rows are committed and the photos filed. Past the commit
// nothing is refused: what could not be filed is a warning.
void finish(facilities::ImportBatch& batch, const QList<facilities::ImportedPhoto>& photos,
            const ImportOptions& options, PackageOutcome& o);

}  // namespace exchange
