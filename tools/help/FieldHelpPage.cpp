/*
 * Builds one HTML page of field help from `survey::tables()`. It writes a head, a contents list
 * and a reading guide, then one section per table, followed by a link back to the top. Each
 * section fetches its checks once and passes that same list to the field rows and to the check
 * table. The field rows and the check table therefore describe the same checks. The code lists
 * from the caller are used only by `howToEnter`. Row ids come from `fieldAnchor`, and section ids
 * are the table names, which the contents entries link to.
 */
#include "help/FieldHelpPage.h"

#include <QStringList>

#include "help/EditorCheckLists.h"
#include "help/FieldEntry.h"
#include "survey/Tables.h"

namespace fieldhelp {

using survey::Check;
using survey::CheckList;
using survey::Column;
using survey::Table;

namespace {

// Captions, units, messages and reasons all go through this before they enter the markup. Table
// names and anchors placed in ids and links do not.
QString esc(const QString& s) { return s.toHtmlEscaped(); }

// The message exactly as the box shows it; blanks kept visible to the eye.
QString message(const Check& check) {
    return QStringLiteral("<span class=\"msg\">") + esc(check.notice.text) + QStringLiteral("</span>");
}

// Checks that concern a column: made for it, or moving the focus to it.
QStringList messagesOf(const CheckList& checks, const QString& column) {
    QStringList out;
    for (const Check& c : checks)
        if (c.focus == column || c.name.startsWith(column + QLatin1Char('.')))
            out << message(c);
    out.removeDuplicates();  // a required and a length check may share one text
    return out;
}

// A column is required when its own `required` text is not empty. A column whose `required` text
// is empty still counts when the list holds a check named "<column>.required".
bool isRequired(const Column& c, const CheckList& checks) {
    if (!c.required.isEmpty())
        return true;
    for (const Check& check : checks)
        if (check.name == c.name + QStringLiteral(".required"))
            return true;
    return false;
}

QString fieldRow(const Table& t, const Column& c, const CheckList& checks,
                 const QHash<QString, QList<CodeItem>>& codeItems) {
    const QStringList messages = messagesOf(checks, c.name);
    // `%1` is the row id. The how-to-enter cell is already HTML from `howToEnter`, so it is not
    // escaped again. Several messages are joined by `<br>` into one cell.
    return QStringLiteral("<tr id=\"%1\"><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>\n")
        .arg(fieldAnchor(t.name, c.name), esc(displayCaption(c)), esc(c.unit), howToEnter(t, c, codeItems),
             isRequired(c, checks) ? QStringLiteral("必填") : QString(), messages.join(QStringLiteral("<br>")));
}

QString fieldTable(const Table& t, const CheckList& checks, const QHash<QString, QList<CodeItem>>& codeItems) {
    QString html = QStringLiteral(
        "<h3>字段</h3>\n<table class=\"fields\">\n"
        "<tr><th>指标</th><th>单位</th><th>怎样填写</th><th>必填</th><th>相关提示</th></tr>\n");
    // Only columns that `isShown` accepts get a row, and rows keep the order of `t.columns`.
    for (const Column& c : t.columns)
        if (isShown(c))
            html += fieldRow(t, c, checks, codeItems);
    return html + QStringLiteral("</table>\n");
}

QString checkTable(const Table& t, const CheckList& checks) {
    QString html = QStringLiteral("<h3>保存时的检查</h3>\n");
    // A table with an editor list gets the text about stopping at the first failed check. The
    // other tables get the general text.
    html += hasEditorList(t.name)
                ? QStringLiteral(
                      "<p>点“保存”时程序按下面的顺序检查，遇到第一条不符合的就停下，显示提示并把光标放到相关的格子里。"
                      "“询问”一类可以选“取消”放弃保存。</p>\n")
                : QStringLiteral("<p>点“保存”时程序检查下面这些项目；遇到不符合的就显示提示，改正后再保存。</p>\n");
    html += QStringLiteral("<table class=\"messages\">\n<tr><th>提示</th><th>为什么</th></tr>\n");
    // Every check is listed in list order. A check with `ask` set gets the （询问） mark after its
    // message.
    for (const Check& c : checks)
        html += QStringLiteral("<tr><td>%1%2</td><td>%3</td></tr>\n")
                    .arg(message(c), c.ask ? QStringLiteral("（询问）") : QString(), esc(c.why));
    return html + QStringLiteral("</table>\n");
}

QString totalsTable(const Table& t) {
    QString rows;
    // Only columns of kind `Total` are listed. Their `howComputed` text is escaped here.
    for (const Column& c : t.columns)
        if (c.kind == survey::Kind::Total)
            rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
                        .arg(esc(displayCaption(c)), esc(c.unit), esc(howComputed(t, c)));
    // A table with no totals gets no heading and no empty table. The section simply ends after the
    // checks.
    if (rows.isEmpty())
        return {};
    return QStringLiteral(
               "<h3>程序计算的合计</h3>\n<p>这些数不用填写，也不能修改：程序保存时算出。</p>\n"
               "<table class=\"totals\">\n<tr><th>指标</th><th>单位</th><th>怎样得出</th></tr>\n") +
           rows + QStringLiteral("</table>\n");
}

QString section(const Table& t, const QHash<QString, QList<CodeItem>>& codeItems) {
    // The checks are built once per table, so the field rows and the check table see the same
    // list.
    const CheckList checks = checksFor(t);
    // The `h2` id is the table name, which is the target of the contents links.
    return QStringLiteral("<h2 id=\"%1\">%2</h2>\n").arg(t.name, esc(t.caption)) + fieldTable(t, checks, codeItems) +
           checkTable(t, checks) + totalsTable(t);
}

QString head() {
    return QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>指标解释</title>\n"
        "<link rel=\"stylesheet\" href=\"help.css\"></head>\n<body>\n<h1 id=\"top\">指标解释</h1>\n"
        "<p class=\"pages\">另见：<a href=\"Dornaq使用手册.html\">使用手册（企业版）</a> · "
        "<a href=\"Dornaq使用手册%20-%20汇总版.html\">使用手册（汇总版）</a></p>\n"
        "<p class=\"lead\">本页由程序的调查表定义生成，与录入窗口使用同一份说明：每张表的每个指标、"
        "单位、怎样填写、是否必填，保存时会看到的提示和原因，以及由程序计算的合计。</p>\n");
}

QString contents() {
    QString html = QStringLiteral(
        "<nav class=\"toc\">\n<h2>目录</h2>\n<ol>\n"
        "<li><a href=\"#duFa\">怎样读本页</a></li>\n");
    for (const Table& t : survey::tables())
        html += QStringLiteral("<li><a href=\"#%1\">%2</a></li>\n").arg(t.name, esc(t.caption));
    return html + QStringLiteral("</ol>\n</nav>\n");
}

QString howToRead() {
    return QStringLiteral(
        "<h2 id=\"duFa\">怎样读本页</h2>\n<ul>\n"
        "<li><b>怎样填写</b>：“整数”只填数字；“保留 N 位小数”要写满 N 位小数（如 118.7800）；"
        "下拉列表只能选列出的项目，代码随名称一起保存。</li>\n"
        "<li><b>必填</b>：空着不能保存。</li>\n"
        "<li><b>相关提示</"
        "b>：这个格子填得不对时弹出的提示，原文照录；每张表的“保存时的检查”按出现顺序列出全部提示和原因。</li>\n"
        "<li><b>程序计算的合计</b>：企业和库区的合计数由程序从下一级算出，不用也不能手填。</li>\n"
        "</ul>\n");
}

}  // namespace

// For example, table "tz_qiye" and column "qymc" give "tz_qiye-qymc", the id of that field's row.
QString fieldAnchor(const QString& table, const QString& column) { return table + QLatin1Char('-') + column; }

QString fieldHelpPage(const QHash<QString, QList<CodeItem>>& codeItems) {
    // The closing link targets "top", the id that `head()` gives the `h1`.
    QString html = head() + contents() + howToRead();
    for (const Table& t : survey::tables())
        html += section(t, codeItems);
    return html + QStringLiteral("<p class=\"back\"><a href=\"#top\">回到页首</a></p>\n</body></html>\n");
}

}  // namespace fieldhelp
