#pragma once
// How a sheet prints: orientation, scaling to a number of pages, and rows
// repeated at the top of every printed page (the workbook's print titles).
#include <QList>
#include <QString>

#include "xlsx/Worksheet.h"

namespace xlsx {

struct PrintLayout {
    bool landscape = false;
    int fitToWidth = 0;     // pages across; 0 = print at 100 %
    int fitToHeight = 0;    // pages down when fitting; 0 = as many as needed
    int titleFirstRow = 0;  // rows repeated on every page; 0 = none
    int titleLastRow = 0;
    // Paper: 0 leaves the sheet's (the printer's default), 9 is A4.
    int paperSize = 0;
    // Printed at this percentage when not fitted to pages; 0 = 100 %.
    int scale = 0;
    int titleFirstColumn = 0;  // columns repeated on every page; 0 = none
    int titleLastColumn = 0;
    // Footer in the spreadsheet's codes ("&C第 &P 页" centres the page
    // number); empty leaves the sheet's footer as it is.
    QString footer;
    // A new page starts after each of these columns (manual breaks).
    QList<int> breakAfterColumns;
};

// A4 in the spreadsheet's paper numbers.
inline constexpr int kPaperA4 = 9;
// "第 N 页，共 M 页" centred at the foot of every printed page.
inline const char* const kPageNumberFooter = "&C第 &P 页，共 &N 页";

// Sets the layout on `sheet` of `book`; the sheet's other page settings stay.
void setPrintLayout(Workbook& book, Worksheet& sheet, const PrintLayout& layout);

// How wide columns first..last print at 100 %, in points (a column of
// width w digits is w * 7 + 5 pixels of a 96 dpi screen).
double printedWidth(const Worksheet& sheet, int firstColumn, int lastColumn);

// The width an A4 page leaves the cells between the default margins, in points.
double a4PrintableWidth(bool landscape);

// `layout` on A4 with page numbers, its text never printed smaller than
// `smallestPrinted` points: columns first..last fitted one page wide when
// that keeps the text of `smallestFont` points at least that large;
// otherwise printed at the scale that does, continuing on the next page
// with the columns of `layout`'s title columns repeated. Returns the scale
// printed at, in percent.
int setReadablePrintLayout(Workbook& book, Worksheet& sheet, PrintLayout layout, int firstColumn, int lastColumn,
                           double smallestFont, double smallestPrinted = 8);

// The layout as stored (fitToWidth 0 when the sheet is not fitted to pages).
PrintLayout printLayout(Workbook& book, const Worksheet& sheet);

}  // namespace xlsx
