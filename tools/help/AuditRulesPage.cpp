/*
 * Builds the audit rules help page as one HTML string: fixed prose, then a table of error rules
 * and a table of warning rules, each filled from audit::auditRules(). Within each table the rules
 * keep the order of that list. Each row's id is the rule id, so a rule can be reached by an anchor
 * on the page.
 */
#include "help/AuditRulesPage.h"

#include "audit/Rules.h"

namespace audithelp {

namespace {

QString esc(const QString& s) { return s.toHtmlEscaped(); }

// Keeps only the rules of the given severity. Title, reason and the joined column list are
// HTML-escaped. The id goes in unescaped, both as the row's id attribute and as its first cell, so
// an id holding quotes or markup would break the row.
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

// The heading ids (cuoWu, jingGao, gaiZheng, mingLing) must match the table-of-contents links
// above them, so renaming one means renaming the other.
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
               "<li><a href=\"#gaiZheng\">查看和改正审核结果</a></li>\n"
               "<li><a href=\"#mingLing\">命令的输出</a></li>\n</ol>\n</nav>\n"
               "<h2 id=\"cuoWu\">错误</h2>\n<p>汇总前应当改正：这些数据会使汇总表算错或漏算。</p>\n") +
           ruleTable(audit::Severity::Error) +
           QStringLiteral("<h2 id=\"jingGao\">警告</h2>\n<p>请核实：数据可能不对，也可能确实如此。</p>\n") +
           ruleTable(audit::Severity::Warning) +
           QStringLiteral(
               "<h2 id=\"gaiZheng\">查看和改正审核结果</h2>\n"
               "<p>审核窗口的每一行是一条发现：<b>记录</b> 列写出表、记录编号和字段，例如“仓房 001/005 仓房名称”"
               "是库区 001 的仓房 005 的仓房名称，<b>说明</b> 列写出问题。可按级别、规则、地区和文字筛选，点列标题排序。"
               "双击一行打开该记录的录入窗口，光标停在该字段上；改正、保存并关闭窗口后，程序只重新审核这一家企业，"
               "列表和统计随即更新。审核在后台进行，可随时按“停止”。“保存表格”把列表当前显示的结果存为工作簿："
               "先是规则 × 地区的统计，再是“错误”和“警告”，超过一张工作表的行数时分成“错误(1)”、“错误(2)”……"
               "详见使用手册中的“数据审核”一章"
               "（<a href=\"Dornaq使用手册.html#shenhe\">企业版</a>、"
               "<a href=\"Dornaq使用手册 - 汇总版.html#shenhe\">汇总版</a>）。</p>\n"
               "<h2 id=\"mingLing\">命令的输出</h2>\n"
               "<p><code>skelvar audit [--level 级别] [--region 代码] [--out 文件.csv|文件.xlsx]</code> 每条发现一行，"
               "列为 <code>severity,rule,qyzzjgdm,table,key,column,message</code>。没有错误时退出码为 0，"
               "有错误时为 3，审核失败为 1，用法错误为 2。写成 .xlsx 时与窗口的“保存表格”相同（全部结果，按规则排列）。"
               "审核结果以紧凑的形式保存、逐行写出，数百万条结果也不会占用过多内存。</p>\n"
               "<p><a href=\"#top\">回到顶部</a></p>\n</body>\n</html>\n");
}

}  // namespace audithelp
