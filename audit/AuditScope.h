#pragma once
// Which enterprises an audit covers and the region each counts in. The
// enterprise edition audits its own database whole; a summary office audits
// its summary level and region, matched as the summary tables match them
// (by the county code's province and city, by branch for the two corps).
//
// One addition: an enterprise whose county code is no county of the region
// tables counts in no summary table at all, which is exactly what an office
// needs to see. The audit therefore keeps such an enterprise in the scope
// whose region its code starts with (every one at the national level), with
// no region name.
#include <QHash>
#include <QString>

#include "reports/SummaryScope.h"

namespace db {
class Connection;
}

namespace audit {

struct AuditScope {
    // The whole database (enterprise edition); otherwise `summary` decides.
    bool whole = true;
    reports::SummaryScope summary;

    static AuditScope wholeDatabase() { return {}; }
    static AuditScope of(const reports::SummaryScope& s) { return {false, s}; }
};

struct ScopedEnterprise {
    QString name;    // qymc of its first record
    QString region;  // the region (or branch) it counts in; empty when unknown
    QString regionCode;  // the code of that region row, which orders regions; empty for a branch
};

struct ScopeMembers {
    QHash<QString, ScopedEnterprise> enterprises;  // by qyzzjgdm as stored
    // Rows whose enterprise has no record belong to no region; only an
    // audit of everything (the whole database, the national level) sees them.
    bool coversUnowned = false;
};

// The enterprises of `scope` (only the enterprise `only`, when given). Throws db::Error.
ScopeMembers scopeMembers(db::Connection& c, const AuditScope& scope, const QString& only = {});

}  // namespace audit
