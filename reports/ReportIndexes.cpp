#include "reports/ReportIndexes.h"

#include "db/Connection.h"
#include "db/Schema.h"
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

QStringList reportIndexNames() {
    return {QStringLiteral("ix_qiye_report"), QStringLiteral("ix_cangfang_report"),
            QStringLiteral("ix_youguan_report")};
}

QStringList reportIndexStatements() {
    const QStringList names = reportIndexNames();
    // The enterprises of a region, found by county code, with what a row
    // key needs (code, group company, branch) and without their wide rows.
    return {QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON tz_qiye (xzqhdm, qyzzjgdm, yqmc, fgs)").arg(names[0]),
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON tz_cangfang (%2)")
                .arg(names[1], columnsRead(Source::Warehouse).join(QStringLiteral(", "))),
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON tz_youguan (%2)")
                .arg(names[2], columnsRead(Source::Tank).join(QStringLiteral(", ")))};
}

QStringList missingReportIndexStatements(db::Connection& c) {
    const QStringList names = reportIndexNames();
    const QStringList statements = reportIndexStatements();
    QStringList missing;
    for (int i = 0; i < names.size(); ++i)
        if (!db::hasIndex(c, names[i]))
            missing << statements[i];
    return missing;
}

void addReportIndexes(db::Connection& c, const std::function<void(int done, int total)>& progress) {
    const QStringList missing = missingReportIndexStatements(c);
    const int total = int(missing.size());
    db::runLongStatements(c, missing, [&](int done) { progress(done, total); });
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
