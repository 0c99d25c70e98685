#include "audit/Audit.h"

#include "audit/Rules.h"

namespace audit {

Findings runAudit(db::Connection& c, const AuditScope& scope, const AuditOptions& options, const QStringList& ruleIds) {
    AuditRun run(c, scope, options);
    QList<const Rule*> rowRules;
    for (const Rule& rule : auditRules()) {
        if (!ruleIds.isEmpty() && !ruleIds.contains(rule.id))
            continue;
        if (!rule.rows.isEmpty()) {
            rowRules << &rule;  // read together below
            continue;
        }
        run.begin(rule);
        rule.run(run);
    }
    passRows(run, rowRules);
    return run.findings();
}

QMap<QString, int> countsByRule(const Findings& findings) {
    QMap<QString, int> counts;
    for (const Rule& r : auditRules())
        counts.insert(r.id, 0);
    for (const Finding& f : findings)
        ++counts[f.rule];
    return counts;
}

QMap<QString, int> countsByRule(const Findings& findings, const QString& region) {
    QMap<QString, int> counts;
    for (const Rule& r : auditRules())
        counts.insert(r.id, 0);
    for (const Finding& f : findings)
        if (f.region == region)
            ++counts[f.rule];
    return counts;
}

QStringList regionsOf(const Findings& findings) {
    QStringList regions;
    bool unknown = false;
    for (const Finding& f : findings) {
        if (f.region.isEmpty())
            unknown = true;
        else if (!regions.contains(f.region))
            regions << f.region;
    }
    regions.sort();
    if (unknown)
        regions << QString();
    return regions;
}

QString countsText(const Findings& findings) {
    int errors = 0;
    for (const Finding& f : findings)
        errors += f.severity == Severity::Error ? 1 : 0;
    QString text = QStringLiteral("错误 %1 条，警告 %2 条").arg(errors).arg(findings.size() - errors);
    const QMap<QString, int> counts = countsByRule(findings);
    for (const Rule& r : auditRules())
        if (counts.value(r.id) > 0)
            text += QStringLiteral("\n%1 %2：%3").arg(r.id, r.title).arg(counts.value(r.id));
    return text;
}

}  // namespace audit
