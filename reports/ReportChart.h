#pragma once
// The bar chart of a summary table: one bar per region (or enterprise) row
// for one figure column, in grid order, with the unit on the value axis.
// The "总计" row and heading rows ("省直辖县") are left out; bars carry the
// unrounded figures.
#include <QByteArray>
#include <QSize>
#include <QString>

#include "reports/ReportEngine.h"

class QChart;

namespace reports {

// The figure (0-based among the table's figures) charted first: the first
// "合计" column when the table has one, else the first figure.
int defaultChartFigure(const ReportDefinition& report);

// The unit of one figure column, from the table's unit text ("单位:户、万吨":
// counts in 户, scaled figures in 万吨); the whole unit text when the
// columns cannot be told apart.
QString figureUnit(const ReportDefinition& report, int figure);

// A new chart of `figure` over the rows of `grid`; the caller owns it.
QChart* makeReportChart(const ReportGrid& grid, int figure);

// The same chart drawn off screen as a PNG picture of `size` pixels.
QByteArray reportChartPng(const ReportGrid& grid, int figure, const QSize& size = {960, 540});

}  // namespace reports
