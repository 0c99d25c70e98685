// The page "数据审核规则" is written from the rules themselves: every rule
// under its severity with its title, reason and columns, and the page the
// build put into the program's doc folder is that page.
#include <gtest/gtest.h>

#include <QFile>

#include "audit/Rules.h"
#include "help/AuditRulesPage.h"

namespace {

TEST(AuditHelpPage, ListsEveryRuleUnderItsSeverity) {
    const QString page = audithelp::auditRulesPage();
    const qsizetype warnings = page.indexOf(QStringLiteral("<h2 id=\"jingGao\">"));
    ASSERT_GT(warnings, 0);
    for (const audit::Rule& r : audit::auditRules()) {
        const qsizetype at = page.indexOf(QStringLiteral("<tr id=\"%1\">").arg(r.id));
        ASSERT_GT(at, 0) << r.id.toStdString();
        EXPECT_EQ(at > warnings, r.severity == audit::Severity::Warning) << r.id.toStdString();
        const QString row = page.mid(at, page.indexOf(QStringLiteral("</tr>"), at) - at);
        EXPECT_TRUE(row.contains(r.title.toHtmlEscaped())) << r.id.toStdString();
        EXPECT_TRUE(row.contains(r.why.toHtmlEscaped())) << r.id.toStdString();
        EXPECT_TRUE(row.contains(r.columns.first().toHtmlEscaped())) << r.id.toStdString();
    }
    QFile built(QStringLiteral(SKELVAR_BUILD_HOME "/doc/数据审核规则.html"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << "the build did not write the page";
    EXPECT_EQ(QString::fromUtf8(built.readAll()), page);
}

}  // namespace
