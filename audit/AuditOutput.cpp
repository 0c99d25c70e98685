#include "audit/AuditOutput.h"

#include <limits>

#include "audit/Audit.h"
#include "audit/Rules.h"
#include "reports/ReportCsv.h"
#include "reports/ReportEngine.h"
#include "xlsx/Workbook.h"

namespace audit {

namespace {

// The findings as a grid without figures, so the summary tables' writer
// quotes and guards every cell as it does their names.
reports::ReportGrid findingsGrid(const Findings& findings) {
    reports::ReportGrid g;
    g.totalRow = std::numeric_limits<int>::max();
    g.cells << QStringList{QStringLiteral("severity"), QStringLiteral("rule"), QStringLiteral("qyzzjgdm"),
                           QStringLiteral("table"),    QStringLiteral("key"),  QStringLiteral("column"),
                           QStringLiteral("message")};
    for (const Finding& f : findings)
        g.cells << QStringList{severityText(f.severity), f.rule, f.qyzzjgdm, f.table, f.keyText(), f.column, f.message};
    return g;
}

void heading(xlsx::Worksheet& sheet, const QStringList& captions) {
    for (int c = 0; c < captions.size(); ++c)
        sheet.setText(1, c + 1, captions[c]);
    sheet.setBold(xlsx::Range(1, 1, 1, int(captions.size())), true);
}

// Rules down, regions across, a total at the right.
void writeCounts(xlsx::Worksheet& sheet, const Findings& findings) {
    const QStringList regions = regionsOf(findings);
    QStringList captions{QStringLiteral("规则"), QStringLiteral("级别"), QStringLiteral("说明")};
    for (const QString& r : regions)
        captions << regionCaption(r);
    captions << QStringLiteral("合计");
    heading(sheet, captions);
    const QMap<QString, int> totals = countsByRule(findings);
    QList<QMap<QString, int>> byRegion;
    for (const QString& r : regions)
        byRegion << countsByRule(findings, r);
    int row = 2;
    for (const Rule& rule : auditRules()) {
        sheet.setText(row, 1, rule.id);
        sheet.setText(row, 2, severityText(rule.severity));
        sheet.setText(row, 3, rule.title);
        for (int i = 0; i < regions.size(); ++i)
            sheet.setNumber(row, 4 + i, byRegion[i].value(rule.id));
        sheet.setNumber(row, 4 + int(regions.size()), totals.value(rule.id));
        ++row;
    }
    sheet.setColumnWidth(3, 40);
}

void writeFindings(xlsx::Worksheet& sheet, const Findings& findings, Severity severity) {
    heading(sheet, {QStringLiteral("级别"), QStringLiteral("规则"), QStringLiteral("企业代码"),
                    QStringLiteral("企业名称"), QStringLiteral("地区"), QStringLiteral("表"), QStringLiteral("记录"),
                    QStringLiteral("字段"), QStringLiteral("说明")});
    int row = 2;
    for (const Finding& f : findings) {
        if (f.severity != severity)
            continue;
        const QStringList cells{severityText(f.severity),
                                f.rule,
                                f.qyzzjgdm,
                                f.qymc,
                                regionCaption(f.region),
                                f.table,
                                f.keyText(),
                                f.column,
                                f.message};
        for (int c = 0; c < cells.size(); ++c)
            sheet.setText(row, c + 1, cells[c]);
        ++row;
    }
    sheet.setColumnWidth(4, 30);
    sheet.setColumnWidth(9, 60);
}

}  // namespace

QString regionCaption(const QString& region) { return region.isEmpty() ? QStringLiteral("（未知地区）") : region; }

QString findingsCsv(const Findings& findings) { return reports::reportCsv({findingsGrid(findings)}); }

void writeFindingsWorkbook(const Findings& findings, const QString& path) {
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& counts = book.sheet(1);
    counts.setName(QStringLiteral("规则统计"));
    writeCounts(counts, findings);
    xlsx::Worksheet& errors = book.addSheet(QStringLiteral("错误"));
    writeFindings(errors, findings, Severity::Error);
    xlsx::Worksheet& warnings = book.addSheet(QStringLiteral("警告"));
    writeFindings(warnings, findings, Severity::Warning);
    book.activate(1);
    book.saveAs(path);
}

}  // namespace audit
