#pragma once
// Summary tables as a PDF, for an office that files or sends its tables
// without a spreadsheet program: each table on A4 landscape pages with the
// table number, title, unit lines and column headings at the top of every
// page, the signature line under the last row, then its chart on a page of
// its own. The Chinese font is embedded, so the file reads the same
// anywhere. Written to a temporary file and put in place only when complete.
#include <QList>
#include <QString>

#include "errors/Error.h"
#include "reports/ReportEngine.h"

namespace reports {

class ReportPdfError : public errors::Error {
  public:
    using errors::Error::Error;
};

// `chartFigures[i]` is the figure charted for `grids[i]` (the default chart
// figure where the list is shorter). Throws ReportPdfError; the target is
// then as it was.
void writeReportPdf(const QList<ReportGrid>& grids, const QList<int>& chartFigures, const QString& target);

}  // namespace reports
