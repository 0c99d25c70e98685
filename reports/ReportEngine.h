#pragma once
// The summary table engine: from the survey database and a summary scope to
// the grid a report window shows and the command line writes. No widgets,
// no session: the caller passes the connection and the scope.
//
// Every figure of every requested table is computed in one grouped pass per
// survey table (enterprises, warehouses, tanks), with every value bound.
#include <QList>
#include <QString>
#include <QStringList>

#include "reports/ReportCatalogue.h"
#include "reports/SummaryScope.h"

namespace db {
class Connection;
}

namespace reports {

struct GridSpan {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
};

// A summary table as shown: every row has columnCount() cells; a spanned
// area keeps its text in its first cell and empty cells elsewhere.
struct ReportGrid {
    const ReportDefinition* definition = nullptr;
    QList<QStringList> cells;
    QList<GridSpan> spans;
    int headingRowCount = 1;  // rows 3, or 3 and 4
    int totalRow = 4;         // "总计"
    // The figures of each row from the "总计" row down, in display units and
    // unrounded (the cells hold them rounded); empty for a heading row.
    QList<QList<double>> values;
    int columnCount() const { return definition ? definition->columnCount() : 0; }
    int firstDataRow() const { return totalRow + 1; }
};

// From how many enterprises in a whole-country scope the warehouses are
// read on two connections at once (2,000 unless set; for tests and
// benchmarks). Returns the number set before.
int setParallelFrom(int enterprises);

// One table.
ReportGrid buildReport(db::Connection& c, const ReportDefinition& report, const SummaryScope& scope);
// Several tables sharing their passes over the survey tables; grids in the
// order given. Throws db::Error.
QList<ReportGrid> buildReports(db::Connection& c, const QList<const ReportDefinition*>& reports,
                               const SummaryScope& scope);

}  // namespace reports
