#pragma once
// The page "数据审核规则", written from the audit's own list of rules: what
// each rule finds, why it matters and which columns it reads, errors first.
// A rule changed in the code changes the page at the next build.
#include <QString>

namespace audithelp {

QString auditRulesPage();

}  // namespace audithelp
