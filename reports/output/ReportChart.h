#pragma once
// The bar chart of a summary table: one horizontal bar per region (or
// enterprise) row for one figure column, in grid order from the top, the
// row names whole beside their bars and the column's unit under the values.
// The "总计" row and heading rows ("省直辖县") are left out; bars carry the
// unrounded figures. The chart grows with its rows and its longest name, so
// 31 provinces or long enterprise names never share a cut label.
#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>

#include "reports/ReportEngine.h"

class QChart;
class QPainter;

namespace reports {

// The figure (0-based among the table's figures) charted first: the first
// "合计" column when the table has one, else the first figure.
int defaultChartFigure(const ReportDefinition& report);

// The unit of one figure column: the column's own unit where the catalogue
// names one, else from the table's unit text ("单位:户、万吨": counts in 户,
// scaled figures in 万吨); the whole unit text when the columns cannot be
// told apart.
QString figureUnit(const ReportDefinition& report, int figure);

// True when the figure is shown as stored (a count, a number of people or
// machines): its value axis ticks on whole numbers.
bool isWholeFigure(const ReportDefinition& report, int figure);

// The pixels the chart needs: taller with every row, wider with the longest
// row name plus `plotWidth` for the bars, and with `wholeTitle` as wide as
// its title (the table's title over the column's name); never smaller than a
// readable minimum (of `plotWidth` + 160 pixels across). A window's pane may
// leave the title to be cut, as the window's caption names the table.
inline constexpr int kChartPlotWidth = 600;
QSize reportChartSize(const ReportGrid& grid, int figure, int plotWidth = kChartPlotWidth, bool wholeTitle = true);

// A new chart of `figure` over the rows of `grid`; the caller owns it.
QChart* makeReportChart(const ReportGrid& grid, int figure);

// The same chart drawn into `target` of `painter` (a picture, a PDF page),
// laid out at reportChartSize and scaled to fit, keeping its proportions.
void drawReportChart(QPainter& painter, const QRectF& target, const ReportGrid& grid, int figure);

// The chart as a PNG picture at reportChartSize.
QByteArray reportChartPng(const ReportGrid& grid, int figure);

}  // namespace reports
