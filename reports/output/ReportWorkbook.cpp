/*
 * Writes computed summary grids into spreadsheet workbooks in one of two ways: one table opened
 * from its template with its chart on a separate sheet, or every table in a newly created workbook
 * after a contents sheet. Both paths fill a table's sheet with fillReportSheet and setReportPrint,
 * then place the chart picture through insertChart, activate the first sheet and call saveAs once
 * at the end. The helpers share no state; each public call builds, fills and saves its own
 * Workbook.
 */
#include "reports/output/ReportWorkbook.h"

#include <QDir>
#include <QFileInfo>

#include "reports/output/ReportChart.h"
#include "reports/ReportSheet.h"
#include "xlsx/PrintLayout.h"
#include "xlsx/Workbook.h"

namespace reports {

namespace {

const QString kChartSheet = QStringLiteral("图表");
const QString kListSheet = QStringLiteral("目录");
// A 96 dpi screen shows 96 pixels per inch and an inch is 72 points, so 72 / 96 = 0.75; an
// 800-pixel-wide chart is placed 600 points wide.
constexpr double kPointsPerPixel = 0.75;  // the picture at its own size on a 96 dpi screen

// The chart's picture placed at `left`, `top` in its own size, which grows
// with the table's rows and its longest row name.
void insertChart(xlsx::Worksheet& s, const ReportGrid& grid, int figure, double left, double top) {
    const QSize pixels = reportChartSize(grid, figure);
    s.insertPicture(reportChartPng(grid, figure),
                    {left, top, pixels.width() * kPointsPerPixel, pixels.height() * kPointsPerPixel});
}

// However tall the chart has grown, its sheet prints on one landscape A4 page.
void printOnOnePage(xlsx::Workbook& book, xlsx::Worksheet& s) {
    xlsx::PrintLayout layout;
    layout.landscape = true;
    // Fitting to one page both across and down scales the sheet down as a whole, so a chart taller
    // than the page is shrunk rather than cut across pages.
    layout.fitToWidth = 1;
    layout.fitToHeight = 1;
    layout.paperSize = xlsx::kPaperA4;
    layout.footer = QString::fromUtf8(xlsx::kPageNumberFooter);
    xlsx::setPrintLayout(book, s, layout);
}

// Row 1 holds the headings and row i + 2 describes grids[i]; column 3 builds "表" plus the
// definition number, which is the name writeReportsWorkbook gives that grid's sheet.
void writeList(xlsx::Workbook& book, xlsx::Worksheet& s, const QList<ReportGrid>& grids) {
    s.setText(1, 1, QStringLiteral("表号"));
    s.setText(1, 2, QStringLiteral("表名"));
    s.setText(1, 3, QStringLiteral("工作表"));
    for (int i = 0; i < grids.size(); ++i) {
        const ReportDefinition& d = *grids[i].definition;
        s.setText(i + 2, 1, d.tableText());
        s.setText(i + 2, 2, d.title);
        s.setText(i + 2, 3, QStringLiteral("表%1").arg(d.number));
    }
    s.setBold(xlsx::Range(1, 1, 1, 3), true);
    s.setColumnWidth(1, 8);
    s.setColumnWidth(2, 50);
    s.setColumnWidth(3, 10);
    xlsx::PrintLayout layout;
    // Row 1 is the print title, so the headings repeat on each printed page of a long list.
    layout.titleFirstRow = layout.titleLastRow = 1;
    xlsx::setReadablePrintLayout(book, s, layout, 1, 3, 11);
}

}  // namespace

QString reportTemplatePath(const QString& templateFolder, const ReportDefinition& report) {
    return QDir(templateFolder).filePath(QStringLiteral("hz_new/%1.xlsx").arg(report.templateName()));
}

QString defaultReportFileName(const SummaryScope& scope, const QString& reportTitle, const QDate& day) {
    const QString level = scope.level.trimmed();
    // The two corps levels stand as the whole name; any other level is the province, city and
    // county names joined, so the parts the scope leaves empty add nothing.
    const bool corps = level == QStringLiteral("新疆生产建设兵团") || level == QStringLiteral("黑龙江省农垦总局");
    const QString who = corps ? level : scope.province + scope.city + scope.county;
    // The date part is a two-digit month and day in brackets.
    return who + reportTitle + day.toString(QStringLiteral("(MM-dd)"));
}

void writeReportWorkbook(const ReportGrid& grid, int chartFigure, const QString& templateFolder,
                         const QString& target) {
    xlsx::Workbook book = xlsx::Workbook::open(reportTemplatePath(templateFolder, *grid.definition));
    fillReportSheet(book.sheet(1), grid);
    setReportPrint(book, book.sheet(1), *grid.definition);
    // A chart sheet the template already has is dropped first, so the book ends with one sheet of
    // that name, holding this grid's chart.
    if (xlsx::Worksheet* old = book.findSheet(kChartSheet))
        book.deleteSheet(book.indexOf(*old));
    xlsx::Worksheet& charts = book.addSheet(kChartSheet);
    insertChart(charts, grid, chartFigure, 0, 0);
    printOnOnePage(book, charts);
    // The table sheet is made active, so the file opens on the table rather than on the chart
    // sheet added last.
    book.activate(1);
    book.saveAs(target);
}

void writeReportsWorkbook(const QList<ReportGrid>& grids, const QString& target, const OutputProgress& progress) {
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& list = book.sheet(1);
    list.setName(kListSheet);
    writeList(book, list, grids);
    for (int i = 0; i < grids.size(); ++i) {
        // Called before each table, so the last call reports total - 1 done; no call follows the
        // final table.
        if (progress)
            progress(i, int(grids.size()));
        const ReportGrid& g = grids[i];
        const ReportDefinition& d = *g.definition;
        xlsx::Worksheet& s = book.addSheet(QStringLiteral("表%1").arg(d.number));
        writeReportHeadings(book, s, d);
        // The returned last row bounds the area measured below, so the chart's position follows
        // the rows actually filled.
        const int last = fillReportSheet(s, g);
        setReportPrint(book, s, d, true);
        // Beside the table, clear of its columns, from the table's first row.
        const xlsx::Rect table = s.area(xlsx::Range(1, 1, last, d.columnCount() + 1));
        // This path always charts the definition's default figure; only writeReportWorkbook takes
        // a caller's choice.
        insertChart(s, g, defaultChartFigure(d), table.left + table.width, table.top);
    }
    book.activate(1);
    book.saveAs(target);
}

}  // namespace reports
