/*
 * Runs the audit rules over a scope and summarises the findings. Each entry point builds an
 * AuditRun over the connection and scope and passes it to runRules. Rules without row specs run
 * one by one, and the row rules are gathered and handed to passRows together after the loop. The
 * counting helpers read either a Findings list, keyed by rule id, or a FindingStore, where a
 * finding's rule is an index into auditRules().
 */
#include "audit/Audit.h"

#include "audit/Rules.h"

namespace audit {

namespace {

void runRules(AuditRun& run, const QStringList& ruleIds) {
    QList<const Rule*> rowRules;
    for (const Rule& rule : auditRules()) {
        // An empty ruleIds selects every rule.
        if (!ruleIds.isEmpty() && !ruleIds.contains(rule.id))
            continue;
        if (!rule.rows.isEmpty()) {
            rowRules << &rule;  // read together below
            continue;
        }
        // A stop request is checked before each rule that runs alone, so it takes effect between
        // rules.
        run.checkStop();
        run.begin(rule);
        rule.run(run);
    }
    // Called even when no row rule was selected, with an empty list.
    passRows(run, rowRules);
}

}  // namespace

Findings runAudit(db::Connection& c, const AuditScope& scope, const AuditOptions& options, const QStringList& ruleIds) {
    AuditRun run(c, scope, options);
    runRules(run, ruleIds);
    return run.findings();
}

void runAudit(db::Connection& c, const AuditScope& scope, const AuditOptions& options, FindingStore& store,
              AuditProgress* progress) {
    AuditRun run(c, scope, options, &store, progress);
    runRules(run, {});
}

void auditEnterprise(db::Connection& c, const AuditScope& scope, const QString& code, const AuditOptions& options,
                     FindingStore& store) {
    // Narrows the scope to the one enterprise, placed as the whole audit places it.
    ScopeMembers alone = scopeMembers(c, scope, code);
    alone.coversUnowned = false;  // rows without an enterprise belong to no enterprise's audit
    AuditRun run(c, std::move(alone), options, &store);
    runRules(run, {});
}

// Every rule starts at zero, so rules that found nothing still appear. A finding whose rule id is
// not among the rules adds a key of its own through operator[].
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

// The empty region is kept out of the sort and appended once at the end: findings in regions B,
// empty and A give A, B, then the empty region.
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

bool hasErrors(const FindingStore& store) {
    const QList<Rule>& rules = auditRules();
    for (int rule = 0; rule < rules.size(); ++rule)
        if (rules[rule].severity == Severity::Error && store.count(rule) > 0)
            return true;
    return false;
}

QString countsText(const FindingStore& store) {
    const QList<Rule>& rules = auditRules();
    const auto r = store.read();
    // The extra last slot takes findings whose rule index equals the rule count, meaning their id
    // matched no rule. That slot is left out of both totals, and removed findings are skipped.
    std::vector<qsizetype> perRule(size_t(rules.size()) + 1, 0);
    for (qsizetype i = 0; i < r.size(); ++i)
        if (!r.at(i).removed)
            ++perRule[r.at(i).rule];
    qsizetype errors = 0, all = 0;
    for (int i = 0; i < rules.size(); ++i) {
        all += perRule[size_t(i)];
        errors += rules[i].severity == Severity::Error ? perRule[size_t(i)] : 0;
    }
    // Warnings are every counted finding that is not an error.
    QString text = QStringLiteral("错误 %1 条，警告 %2 条").arg(errors).arg(all - errors);
    for (int i = 0; i < rules.size(); ++i)
        if (perRule[size_t(i)] > 0)
            text += QStringLiteral("\n%1 %2：%3").arg(rules[i].id, rules[i].title).arg(perRule[size_t(i)]);
    return text;
}

QString countsText(const Findings& findings) {
    int errors = 0;
    // Unlike the store version, this one reads severity from each finding. Findings of an unknown
    // rule count in the totals but get no line of their own.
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
