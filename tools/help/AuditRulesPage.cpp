#include "help/AuditRulesPage.h"

#include "audit/Rules.h"

namespace audithelp {

namespace {

QString esc(const QString& s) { return s.toHtmlEscaped(); }

QString ruleTable(audit::Severity severity) {
    QString html = QStringLiteral("<table>\n<tr><th>规则</th><th>查什么</th><th>为什么</th><th>读取的字段</th></tr>\n");
    for (const audit::Rule& r : audit::auditRules()) {
        if (r.severity != severity)
            continue;
        html += QStringLiteral("<tr id=\"%1\"><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                    .arg(r.id, esc(r.title), esc(r.why), esc(r.columns.join(QStringLiteral("、"))));
    }
    return html + QStringLiteral("</table>\n");
}

}  // namespace

QString auditRulesPage() {
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>数据审核规则</title>\n"
               "<link rel=\"stylesheet\" href=\"help.css\"></head>\n<body>\n<h1 id=\"top\">数据审核规则</h1>\n"
               "<p class=\"pages\">另见：<a href=\"指标解释.html\">指标解释</a></p>\n"
               "<p class=\"lead\">本页由程序的审核规则生成。“数据审核”（汇总版在“统计报表”菜单，企业版在"
               "“数据维护”菜单）和命令 <code>skelvar audit</code> 按这些规则检查数据库：汇总版检查本单位汇总级别"
               "和地区内的企业，企业版检查本企业。</p>\n"
               "<nav class=\"toc\">\n<h2>目录</h2>\n<ol>\n"
               "<li><a href=\"#cuoWu\">错误</a></li>\n<li><a href=\"#jingGao\">警告</a></li>\n"
               "<li><a href=\"#mingLing\">命令的输出</a></li>\n</ol>\n</nav>\n"
               "<h2 id=\"cuoWu\">错误</h2>\n<p>汇总前应当改正：这些数据会使汇总表算错或漏算。</p>\n") +
           ruleTable(audit::Severity::Error) +
           QStringLiteral("<h2 id=\"jingGao\">警告</h2>\n<p>请核实：数据可能不对，也可能确实如此。</p>\n") +
           ruleTable(audit::Severity::Warning) +
           QStringLiteral(
               "<h2 id=\"mingLing\">命令的输出</h2>\n"
               "<p><code>skelvar audit [--level 级别] [--region 代码] [--out 文件.csv|文件.xlsx]</code> 每条发现一行，"
               "列为 <code>severity,rule,qyzzjgdm,table,key,column,message</code>。没有错误时退出码为 0，"
               "有错误时为 3，审核失败为 1，用法错误为 2。</p>\n"
               "<p><a href=\"#top\">回到顶部</a></p>\n</body>\n</html>\n");
}

}  // namespace audithelp
