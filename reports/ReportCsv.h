#pragma once
// Summary tables as CSV (RFC 4180, UTF-8): every grid row from the table
// number down, cells exactly as the grid shows them.
#include <QList>
#include <QString>

#include "reports/ReportEngine.h"

namespace reports {

// One table; tables separated by one empty line.
QString reportCsv(const QList<ReportGrid>& grids);

}  // namespace reports
