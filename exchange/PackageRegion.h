#pragma once
// Whether the enterprises a package brings belong to the summary office
// importing it: an enterprise outside the office's region is imported all the
// same, but it counts in none of the office's summary tables, so the clerk is
// told before and after.
#include <QStringList>

#include "reports/SummaryScope.h"

namespace db {
class Connection;
}

namespace exchange {

// The enterprises among `codes` (as stored in main.tz_qiye, first record of
// each code) that the office's summary tables leave out: at a regional level
// those whose county is elsewhere, for a corps those of another group, at the
// national level those whose county code is no known county. Empty when no
// level is chosen or the region code is not a usable one: then there is
// nothing to compare with.
QStringList enterprisesOutside(db::Connection& c, const reports::SummaryScope& scope, const QStringList& codes);

}  // namespace exchange
