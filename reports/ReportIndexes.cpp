#include "reports/ReportIndexes.h"

#include "db/Connection.h"
#include "reports/ReportCatalogue.h"

namespace reports {

namespace {

QStringList columnsRead(Source source) {
    QStringList columns = {QStringLiteral("qyzzjgdm")};
    QString sumColumn;
    for (const ReportDefinition& d : reportCatalogue())
        for (const Figure& f : d.figures) {
            if (f.source != source)
                continue;
            if (!f.condition.column.isEmpty() && !columns.contains(f.condition.column))
                columns << f.condition.column;
            if (!f.sumColumn.isEmpty())
                sumColumn = f.sumColumn;
        }
    // The summed capacity last: it is only read, never compared.
    if (!sumColumn.isEmpty())
        columns << sumColumn;
    return columns;
}

}  // namespace

QStringList reportIndexStatements() {
    // The enterprises of a region, found by county code, with what a row
    // key needs (code, group company, branch) and without their wide rows.
    return {QStringLiteral("CREATE INDEX IF NOT EXISTS ix_qiye_report ON tz_qiye (xzqhdm, qyzzjgdm, yqmc, fgs)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS ix_cangfang_report ON tz_cangfang (%1)")
                .arg(columnsRead(Source::Warehouse).join(QStringLiteral(", "))),
            QStringLiteral("CREATE INDEX IF NOT EXISTS ix_youguan_report ON tz_youguan (%1)")
                .arg(columnsRead(Source::Tank).join(QStringLiteral(", ")))};
}

void ensureReportIndexes(db::Connection& c) {
    for (const QString& sql : reportIndexStatements()) {
        try {
            c.exec(sql);
        } catch (const db::Error&) {
            // Read-only or busy: compute without the index.
        }
    }
}

}  // namespace reports
