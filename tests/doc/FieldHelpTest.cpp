// The page "指标解释" is generated from the survey description; a clerk looks
// a field or a message up there. These tests read the page the build wrote
// into the program folder and hold it against the description itself: a
// field, a check or a message that the page forgets fails here.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "help/EditorCheckLists.h"
#include "help/FieldHelpPage.h"
#include "survey/Tables.h"

namespace {

QString page() {
    QFile file(QStringLiteral(SKELVAR_DOC_DIR "/指标解释.html"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// From the section's heading to the next section's heading.
QString section(const QString& html, const QString& table) {
    const qsizetype start = html.indexOf(QStringLiteral("<h2 id=\"%1\">").arg(table));
    if (start < 0)
        return {};
    const qsizetype end = html.indexOf(QStringLiteral("<h2"), start + 1);
    return html.mid(start, end < 0 ? -1 : end - start);
}

QString row(const QString& html, const QString& table, const QString& column) {
    const qsizetype start = html.indexOf(QStringLiteral("<tr id=\"%1\">").arg(fieldhelp::fieldAnchor(table, column)));
    if (start < 0)
        return {};
    return html.mid(start, html.indexOf(QStringLiteral("</tr>"), start) - start);
}

bool shownToTheClerk(const survey::Column& c) {
    return c.kind != survey::Kind::RowId && c.name != QLatin1String("sbbs");
}

}  // namespace

TEST(FieldHelp, NamesEveryFieldOfEveryTableWithItsCaptionAndUnit) {
    const QString html = page();
    ASSERT_FALSE(html.isEmpty()) << "指标解释.html was not written";
    QStringList faults;
    for (const survey::Table& t : survey::tables()) {
        const QString part = section(html, t.name);
        if (part.isEmpty()) {
            faults << t.name + QStringLiteral(": no section");
            continue;
        }
        for (const survey::Column& c : t.columns) {
            if (!shownToTheClerk(c))
                continue;
            const QString r = row(part, t.name, c.name);
            const QString caption = c.longCaption.isEmpty() ? c.caption : c.longCaption;
            if (r.isEmpty())
                faults << t.name + QLatin1Char('.') + c.name + QStringLiteral(": no row");
            else if (!r.contains(caption.toHtmlEscaped()))
                faults << t.name + QLatin1Char('.') + c.name + QStringLiteral(": caption ") + caption +
                              QStringLiteral(" missing");
            else if (!r.contains(c.unit.toHtmlEscaped()))
                faults << t.name + QLatin1Char('.') + c.name + QStringLiteral(": unit ") + c.unit +
                              QStringLiteral(" missing");
            else if (c.kind == survey::Kind::Total && !r.contains(QStringLiteral("由程序计算")))
                faults << t.name + QLatin1Char('.') + c.name + QStringLiteral(": a total that reads as typed");
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(FieldHelp, ExplainsEveryMessageOfTheDescriptionInItsTable) {
    // Required, malformed and wrong-length messages, with their blanks.
    const QString html = page();
    QStringList faults;
    for (const survey::Table& t : survey::tables()) {
        const QString part = section(html, t.name);
        for (const survey::Column& c : t.columns)
            for (const survey::Notice* n : {&c.required, &c.invalid, &c.wrongLength})
                if (!n->isEmpty() &&
                    !part.contains(QStringLiteral(">") + n->text.toHtmlEscaped() + QStringLiteral("<")))
                    faults << t.name + QLatin1Char('.') + c.name + QStringLiteral(": \"") + n->text + QLatin1Char('"');
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(FieldHelp, ListsEveryCheckOfEveryEditorInOrderWithItsReason) {
    const QString html = page();
    ASSERT_FALSE(fieldhelp::editorCheckLists().isEmpty());
    for (const fieldhelp::EditorChecks& editor : fieldhelp::editorCheckLists()) {
        const QString part = section(html, editor.table);
        const qsizetype checksStart = part.indexOf(QStringLiteral("<h3>保存时的检查</h3>"));
        ASSERT_GE(checksStart, 0) << editor.table.toStdString();
        qsizetype at = checksStart;
        for (const survey::Check& check : editor.make()) {
            // Two checks may say the same thing (a required code and its
            // length): each has its own row, so look past the last one found.
            const qsizetype found =
                part.indexOf(QStringLiteral(">") + check.notice.text.toHtmlEscaped() + QStringLiteral("<"), at + 1);
            EXPECT_GT(found, at) << editor.table.toStdString() << ": \"" << check.notice.text.toStdString()
                                 << "\" missing or out of order";
            if (found < 0)
                continue;
            at = found;
            EXPECT_TRUE(
                part.mid(at, part.indexOf(QStringLiteral("</tr>"), at) - at).contains(check.why.toHtmlEscaped()))
                << check.name.toStdString() << ": its reason is not beside it";
        }
    }
}
