#pragma once
// Which enterprises of a package are written and which stay out, and what
// each written one does to the database: added, replacing a stored copy
// (an older copy named), kept as stored, or left to a newer copy another
// package of the same run brings. Both member routes plan the same way.
#include <QList>
#include <QStringList>

#include "db/Connection.h"
#include "exchange/PackageImport.h"

namespace exchange {

struct EnterprisePlan {
    QStringList write;       // taken, codes as the package has them
    QStringList superseded;  // another package of the run keeps a newer copy
    QStringList kept;        // stored before the run and kept as stored
    QStringList leftOut() const { return superseded + kept; }
};

// Records the carried copies and what the plan does with each in `o`.
EnterprisePlan planEnterprises(db::Connection& c, const QList<EnterpriseCopy>& carried, const RunHook& run,
                               bool overwrite, PackageOutcome& o);

QStringList codesOf(const QList<EnterpriseCopy>& copies);
// `codes` without those in `leftOut` (compared without regard to case or blanks).
QStringList without(QStringList codes, const QStringList& leftOut);

}  // namespace exchange
