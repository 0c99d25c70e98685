#pragma once
// Summary tables as a PDF, for an office that files or sends its tables
// without a spreadsheet program: each table on A4 landscape pages with the
// table number, title, unit lines and column headings at the top of every
// page, the signature line under the last row, then its chart on a page of
// its own. Each column is as wide as its widest figure at the font used; a
// table too wide for the page first gets a smaller font (down to 7 pt), then
// continues on further pages, the region column repeated on each. The
// Chinese font is embedded, so the file reads the same anywhere. Written to
// a temporary file and put in place only when complete.
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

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
// Told before each table is written: how many are done, of how many.
using OutputProgress = std::function<void(int written, int total)>;
void writeReportPdf(const QList<ReportGrid>& grids, const QList<int>& chartFigures, const QString& target,
                    const OutputProgress& progress = {});

// One text drawn in a table cell: the page (from 1), the cell's box and the
// box its text took, in the page's coordinates (300 dots an inch, from the
// top left of the printable area).
struct PdfCellText {
    int page = 0;
    QString text;
    QRectF cell;
    QRectF drawn;
};

// The cells the PDF of `grids` draws, laid out exactly as writeReportPdf
// lays them out: for checking that every text stays inside its cell.
QList<PdfCellText> reportPdfCells(const QList<ReportGrid>& grids);

}  // namespace reports
