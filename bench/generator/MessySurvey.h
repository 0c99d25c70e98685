#pragma once
// A national database as it stands after a first round of collection: the
// generated survey, with required values left empty by most enterprises.
// The data audit is needed most on such a database, and it finds millions
// of things (about four per row) instead of the clean database's hundred
// thousand.
namespace db {
class Connection;
}

namespace benchgen {

struct Messiness {
    // Enterprises (by number) that left values empty: this many in every 20.
    int messyPerTwenty = 17;
    // Of such an enterprise's rows, each required value (other than the
    // key) is left empty with this chance in 1000.
    int emptyPerMille = 550;
};

// Empties required values of the survey tables in `c` (filled by
// generateSurvey) in one transaction; the same rows every time.
void leaveRequiredValuesEmpty(db::Connection& c, const Messiness& m = {});

}  // namespace benchgen
