#pragma once
// The data audit: every rule over the scope, findings in rule order. No
// widgets, no session: the caller passes the connection, the scope and the
// options (AuditSession.h gives them for the program's own database).
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "audit/AuditRun.h"
#include "audit/AuditScope.h"
#include "audit/Finding.h"

namespace db {
class Connection;
}

namespace audit {

// Runs every rule (or only those of `ruleIds`, when given). Reads only.
// Throws db::Error.
Findings runAudit(db::Connection& c, const AuditScope& scope, const AuditOptions& options,
                  const QStringList& ruleIds = {});
// The same into `store` as the rules find them, for audits with millions
// of findings; `progress` (may be nullptr) is updated and can stop it
// (AuditStopped). Throws db::Error.
void runAudit(db::Connection& c, const AuditScope& scope, const AuditOptions& options, FindingStore& store,
              AuditProgress* progress = nullptr);
// Every rule over the enterprise `code` alone, placed in `scope` as the
// whole audit places it (nothing when it has left the scope): what the
// whole audit would find for it. Throws db::Error.
void auditEnterprise(db::Connection& c, const AuditScope& scope, const QString& code, const AuditOptions& options,
                     FindingStore& store);

// Makes what an audit of one enterprise looks up fast: an index that a
// database made by an older version lacks. A database that cannot be
// written is left as it is (the audit is right without it, only slower).
void prepareEnterpriseAudits(db::Connection& c);

// How many findings each rule made, by rule id (every rule present).
QMap<QString, int> countsByRule(const Findings& findings);
// The same for one region.
QMap<QString, int> countsByRule(const Findings& findings, const QString& region);
// The regions the findings name, sorted; an empty region comes last.
QStringList regionsOf(const Findings& findings);

// "错误 2 条，警告 5 条" and, per rule that found something, "R03 录入窗口… 2".
QString countsText(const Findings& findings);
// The same for the findings of a store.
QString countsText(const FindingStore& store);
// Whether any finding of the store is an error.
bool hasErrors(const FindingStore& store);

}  // namespace audit
