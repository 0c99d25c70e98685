/*
 * Lays out a summary table on a worksheet through three functions. writeReportHeadings writes the
 * table number, title, unit line and heading rows with their merges, widths and a first print
 * set-up. fillReportSheet writes a computed grid over that, with borders, fonts and row heights.
 * setReportPrint sets the print layout afresh. Grid row g lands on worksheet row g + 1, so in a
 * table with two heading rows the grid rewrites the second heading row.
 */
#include "reports/ReportSheet.h"

#include "xlsx/PrintLayout.h"
#include "xlsx/Workbook.h"

namespace reports {

namespace {

using xlsx::BorderItem;
using xlsx::BorderWeight;
using xlsx::LineStyle;
using xlsx::Range;

constexpr double kTableNumberHeight = 37.5;  // the window's 50 pixels
constexpr double kHeadingHeight = 30;
constexpr double kRowHeight = 22.5;
constexpr double kFigureRowHeight = 27;
constexpr double kFirstColumnWidth = 30;
constexpr double kSmallestFont = 11;  // the figures, headings and signature line
constexpr double kFigureColumnWidth = 12;
const QString kFont = QStringLiteral("宋体");

// A figure with a divisor other than 1 is shown scaled, with four decimals.
bool isScaled(const Figure& f) { return f.divisor != 1; }

void thinGrid(xlsx::Worksheet& s, const Range& r) {
    for (BorderItem item : {BorderItem::Left, BorderItem::Top, BorderItem::Right, BorderItem::Bottom})
        s.setBorder(r, item, LineStyle::Continuous, BorderWeight::Thin);
}

// A cell of the grid as a person reading the workbook needs it: figures as
// numbers the spreadsheet can add up, everything else as the text shown.
void writeCell(xlsx::Worksheet& s, int row, int column, const QString& text) {
    // An empty grid cell leaves the worksheet cell untouched.
    if (text.isEmpty())
        return;
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    // Worksheet column 1 holds region names and stays text even when a name parses as a number; a
    // text such as "12.5" in a later column becomes the number 12.5.
    if (isNumber && column > 1)
        s.setNumber(row, column, value);
    else
        s.setText(row, column, text);
}

}  // namespace

// Worksheet row 5 after one heading row (row 4); row 6 after two (rows 4 and 5).
int firstFigureRow(const ReportDefinition& report) { return report.twoHeadingRows ? 6 : 5; }

QString signatureLine(int reportNumber) {
    // Reports 12 to 19 and 26 onwards get fewer blanks after the first two labels (35 and 41
    // instead of 44 and 46); the date always gets 26.
    const bool narrow = (reportNumber >= 12 && reportNumber <= 19) || reportNumber >= 26;
    return QStringLiteral("汇总人：") + QString(narrow ? 35 : 44, QLatin1Char(' ')) + QStringLiteral("审核人：") +
           QString(narrow ? 41 : 46, QLatin1Char(' ')) + QStringLiteral("日期：") + QString(26, QLatin1Char(' '));
}

void writeReportHeadings(xlsx::Workbook& book, xlsx::Worksheet& s, const ReportDefinition& report) {
    const int n = report.columnCount();
    const int headingRows = report.twoHeadingRows ? 2 : 1;
    // With n = 8 the unit text goes to worksheet column 6, merged over 6 to 8, while the
    // summary-unit text keeps 1 to 5; with n = 3 the unit sits in column 2, merged over 2 to 3,
    // and column 1 is not merged.
    const int unitColumn = qMax(1, n - 3);  // grid column of the unit text
    s.setText(1, 1, report.tableText());
    s.setText(2, 1, report.title);
    s.setText(3, unitColumn + 1, report.unitText);
    s.merge(Range(1, 1, 1, n));
    s.merge(Range(2, 1, 2, n));
    if (unitColumn > 1)
        s.merge(Range(3, 1, 3, unitColumn));
    if (n - unitColumn > 1)
        s.merge(Range(3, unitColumn + 1, 3, n));
    s.setText(4, 1, QStringLiteral("地区"));
    if (headingRows == 1) {
        for (int i = 0; i < report.figures.size(); ++i)
            s.setText(4, i + 2, report.figures[i].heading);
    } else {
        s.merge(Range(4, 1, 5, 1));
        // Consecutive figures of the same group share one merged group cell in row 4; e.g. groups
        // A, A, B put A over columns 2 and 3 and B alone in column 4, each heading below in row 5.
        // A group that recurs after another starts a new cell.
        for (int i = 0; i < report.figures.size();) {
            int end = i + 1;
            while (end < report.figures.size() && report.figures[end].group == report.figures[i].group)
                ++end;
            s.setText(4, i + 2, report.figures[i].group);
            if (end - i > 1)
                s.merge(Range(4, i + 2, 4, end + 1));
            for (int k = i; k < end; ++k)
                s.setText(5, k + 2, report.figures[k].heading);
            i = end;
        }
    }
    const int lastHeading = 3 + headingRows;
    s.setFont(Range(1, 1, lastHeading, n), kFont, 11);
    s.setFontSize(Range(2, 1), 16);
    s.setBold(Range(2, 1), true);
    s.setAlignment(Range(1, 1), xlsx::HAlign::Left, xlsx::VAlign::Center);
    s.setAlignment(Range(2, 1), xlsx::HAlign::Center, xlsx::VAlign::Center);
    s.setAlignment(Range(3, 1), xlsx::HAlign::Left, xlsx::VAlign::Center);
    s.setAlignment(Range(3, unitColumn + 1), xlsx::HAlign::Right, xlsx::VAlign::Center);
    const Range headings(4, 1, lastHeading, n);
    s.setAlignment(headings, xlsx::HAlign::Center, xlsx::VAlign::Center);
    s.setWrapText(headings, true);
    thinGrid(s, headings);
    s.setRowHeight(1, kTableNumberHeight);
    s.setRowHeight(Range(2, 1, 3, 1), kRowHeight);
    s.setRowHeight(Range(4, 1, lastHeading, 1), kHeadingHeight);
    s.setColumnWidth(1, kFirstColumnWidth);
    for (int c = 2; c <= n; ++c)
        s.setColumnWidth(c, kFigureColumnWidth);
    xlsx::PrintLayout layout;
    layout.landscape = true;
    layout.fitToWidth = 1;
    // One page wide and any number of pages tall, with heading rows 4 to lastHeading repeated on
    // each page.
    layout.fitToHeight = 0;
    layout.titleFirstRow = 4;
    layout.titleLastRow = lastHeading;
    xlsx::setPrintLayout(book, s, layout);
}

void setReportPrint(xlsx::Workbook& book, xlsx::Worksheet& s, const ReportDefinition& report, bool chartBeside) {
    const int n = report.columnCount();
    xlsx::PrintLayout layout;
    layout.landscape = true;
    layout.titleFirstRow = 4;
    layout.titleLastRow = 3 + (report.twoHeadingRows ? 2 : 1);
    layout.titleFirstColumn = 1;
    layout.titleLastColumn = 1;
    // The chart starts one column clear of the table.
    if (chartBeside)
        layout.breakAfterColumns = {n + 1};
    // Columns 1 to n are the table to be scaled for print, with 11 pt as the smallest font it
    // holds.
    xlsx::setReadablePrintLayout(book, s, layout, 1, n, kSmallestFont);
}

int fillReportSheet(xlsx::Worksheet& s, const ReportGrid& g) {
    const ReportDefinition& d = *g.definition;
    const int n = g.columnCount();
    // Grid row 2's summary-unit text goes to worksheet row 3; grid rows 0, 1 and 3 are not written
    // here.
    s.setText(3, 1, g.cells[2][0]);
    // Starts at grid row 4, worksheet row 5: after two heading rows this rewrites the second
    // heading row before the figure rows.
    for (int r = 4; r < g.cells.size(); ++r) {
        for (int c = 0; c < n; ++c) {
            const QString& text = g.cells[r][c];
            writeCell(s, r + 1, c + 1, text);
            // Only tonnages and the other scaled figures carry decimals;
            // counts stay whole numbers.
            if (c > 0 && r >= g.totalRow && text != QLatin1String("0") && !text.isEmpty() && isScaled(d.figures[c - 1]))
                s.setNumberFormat(Range(r + 1, c + 1), QStringLiteral("0.0000"));
        }
    }
    // The grid's row count is the worksheet row of its last grid row; e.g. 40 grid rows end at
    // worksheet row 40, and the signature line goes to row 42.
    const int last = int(g.cells.size());
    const int first = firstFigureRow(d);
    s.setText(last + 2, 1, signatureLine(d.number));
    // Region names are separated by bottom lines, figure cells by left and bottom lines.
    s.setBorder(Range(first, 1, last, 2), BorderItem::Bottom, LineStyle::Continuous, BorderWeight::Thin);
    s.setBorder(Range(first, 2, last, n), BorderItem::Left, LineStyle::Continuous, BorderWeight::Thin);
    s.setBorder(Range(first, 2, last, n), BorderItem::Bottom, LineStyle::Continuous, BorderWeight::Thin);
    // The table's outer right edge, which the left lines of the cells do not draw.
    s.setBorder(Range(first, n, last, n), BorderItem::Right, LineStyle::Continuous, BorderWeight::Thin);
    const Range figures(first, 1, last, n);
    s.setFont(figures, kFont, 11);
    s.setVerticalAlignment(figures, xlsx::VAlign::Center);
    s.setHorizontalAlignment(Range(first, 2, last, n), xlsx::HAlign::Center);
    s.setRowHeight(figures, kFigureRowHeight);
    // The last row's bottom line is redrawn medium over the thin one set above.
    s.setBorder(Range(last, 1, last, n), BorderItem::Bottom, LineStyle::Continuous, BorderWeight::Medium);
    return last;
}

}  // namespace reports
