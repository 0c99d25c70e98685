#pragma once
// A summary table on a worksheet. The printed headings come from the
// catalogue (the generated templates carry them, and `report all` lays them
// out the same way); the figures come from a computed grid. Grid row g is
// worksheet row g + 1, grid column c worksheet column c + 1.
#include <QString>

#include "reports/ReportEngine.h"

namespace xlsx {
class Workbook;
class Worksheet;
}  // namespace xlsx

namespace reports {

// Table number, title, unit text, the heading rows with their merges, column
// widths and the print set-up (landscape, one page wide, headings repeated).
void writeReportHeadings(xlsx::Workbook& book, xlsx::Worksheet& sheet, const ReportDefinition& report);

// The worksheet row of the "总计" row: the first row the figures fill.
int firstFigureRow(const ReportDefinition& report);

// Fills the summary-unit line, the grid from its row 4 down, the signature
// line two rows below the last, and the borders, font and heights of the
// figure rows. Figures are written as numbers, texts as texts; scaled
// columns show four decimals. Returns the last worksheet row of the grid.
int fillReportSheet(xlsx::Worksheet& sheet, const ReportGrid& grid);

// How the table prints: landscape A4 with page numbers and the headings on
// every page, one page wide when its text stays at least 8 pt, else at the
// scale that keeps it so, continuing on the next page with the region
// column repeated. With `chartBeside`, a new page starts after the column
// the table ends with, so a chart placed to the right prints on pages of
// its own instead of squeezing the table.
void setReportPrint(xlsx::Workbook& book, xlsx::Worksheet& sheet, const ReportDefinition& report,
                    bool chartBeside = false);

// The signature line below the table, with its blanks.
QString signatureLine(int reportNumber);

}  // namespace reports
