/*
 * Names the three report indexes, derives from the report catalogue the columns each survey
 * table's figures read, and leaves finding missing indexes to the survey schema's upgrade steps.
 */
#include "reports/ReportIndexes.h"

#include "db/Connection.h"
#include "survey/Schema.h"

namespace reports {

QStringList reportIndexNames() {
    return {QStringLiteral("ix_qiye_report"), QStringLiteral("ix_cangfang_report"),
            QStringLiteral("ix_youguan_report")};
}

QStringList columnsRead(Source source) {
    QStringList columns = {QStringLiteral("qyzzjgdm")};
    // Only the last summed column found is kept, so the list ends with a single value column.
    QString sumColumn;
    for (const ReportDefinition& d : reportCatalogue())
        for (const Figure& f : d.figures) {
            if (f.source != source)
                continue;
            // Condition columns are added once each, in the order first met.
            if (!f.condition.column.isEmpty() && !columns.contains(f.condition.column))
                columns << f.condition.column;
            if (!f.sumColumn.isEmpty())
                sumColumn = f.sumColumn;
        }
    if (!sumColumn.isEmpty())
        columns << sumColumn;
    return columns;
}

QStringList missingReportIndexStatements(db::Connection& c) { return survey::missingUpgradeStatements(c); }

}  // namespace reports
