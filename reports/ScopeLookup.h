#pragma once
// The office's scope as the commands and the imports find it: stored with
// the office's first user, or named on a command line and completed with the
// names of its region; and whether one enterprise lies in it. The summary
// tables select the same enterprises in SQL.
#include <optional>

#include "reports/SummaryScope.h"

namespace db {
class Connection;
}

namespace reports {

// The level and region stored for the office (first user row); empty when
// no user row holds one.
SummaryScope storedScope(db::Connection& c);

// The scope named by `level` and `region` (a 6-digit code), with the names
// of its province, city and county looked up. A blank level is no scope;
// an unknown level, a region where the level takes none, a missing region
// or a code that names no such region set `error` (a sentence for the user).
std::optional<SummaryScope> namedScope(db::Connection& c, const QString& level, const std::optional<QString>& region,
                                       QString& error);

// Whether an enterprise recorded in county `xzqhdm` of group `yqmc` lies in
// the scope's region: by the county code's province (first two digits), city
// (first four) or the county itself, by group for the two corps; every one
// at the national level. The texts are compared as stored, as the summary
// tables' statement compares them; whether `xzqhdm` is a known county is the
// caller's to add where it matters. False without a usable level and region.
bool inRegion(const SummaryScope& scope, const QString& xzqhdm, const QString& yqmc);

}  // namespace reports
