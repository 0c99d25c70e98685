#pragma once
// Summary tables as CSV (RFC 4180, UTF-8): every grid row from the table
// number down, cells as the grid shows them, except that a text cell a
// spreadsheet would read as a formula (starting with =, +, -, @, a tab or a
// carriage return) gets a leading apostrophe. Figures are never changed.
#include <QList>
#include <QString>

#include "reports/ReportEngine.h"

namespace reports {

// One table; tables separated by one empty line.
QString reportCsv(const QList<ReportGrid>& grids);

}  // namespace reports
