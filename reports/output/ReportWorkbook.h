#pragma once
// Summary tables as workbooks: one table from its template with its chart
// on a second sheet "图表", or every table of a run in one workbook. Each is
// filled in memory and written in one step, so a failure leaves the chosen
// file as it was. Throws xlsx::Error.
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

#include "reports/ReportEngine.h"
#include "reports/SummaryScope.h"

namespace reports {

// templateFolder/hz_new/6-<class number>.xlsx
QString reportTemplatePath(const QString& templateFolder, const ReportDefinition& report);

// The name the save dialog proposes: the corps level's name or the region's
// names, the report title, and "(MM-DD)".
QString defaultReportFileName(const SummaryScope& scope, const QString& reportTitle, const QDate& day);

// The table of `grid` from its template, with the chart of `chartFigure`.
void writeReportWorkbook(const ReportGrid& grid, int chartFigure, const QString& templateFolder, const QString& target);

// Told before each table is written: how many are done, of how many.
using OutputProgress = std::function<void(int written, int total)>;

// A first sheet listing the tables, then one sheet "表N" per grid with its
// chart beside the table.
void writeReportsWorkbook(const QList<ReportGrid>& grids, const QString& target,
                          const OutputProgress& progress = {});

}  // namespace reports
