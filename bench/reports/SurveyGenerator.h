#pragma once
// A generated national survey database for the report benchmarks: a copy
// of the blank database filled with enterprises spread over every county,
// their warehouses and tanks, with codes, flags, years and capacities
// drawn from the ranges the editors accept (plus some empty and odd values).
#include <QString>

namespace db {
class Connection;
}

namespace benchgen {

struct Sizes {
    int enterprises = 30000;
    int warehousesPerEnterprise = 20;  // 600,000 in all
    int tanksPerEnterprise = 4;        // 120,000 in all
};

// Fills the survey tables of `c` (which must hold the blank database's
// reference tables) in one transaction with prepared statements.
void generateSurvey(db::Connection& c, const Sizes& sizes, unsigned seed = 20261212);

}  // namespace benchgen
