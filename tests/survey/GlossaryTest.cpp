// The README's glossary lists every column of the six survey tables with its
// caption, group and unit as the table description has them, so it cannot
// drift from the description: a column added, renamed or recaptioned fails
// here until the glossary says what it means.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <functional>

#include "survey/Tables.h"

namespace {

using namespace Qt::StringLiterals;

// The four cells after the column name, each trimmed: meaning, then caption, group and unit as the
// description must have them.
struct GlossaryLine {
    QString meaning, caption, group, unit;
};

// Table name -> column name -> its line, from the README's "## Glossary"
// section: a "### `table` ..." heading, then "| `column` | meaning |
// caption | group | unit |" rows.
using Glossary = QMap<QString, QMap<QString, GlossaryLine>>;

// Scans only from the "## Glossary" line to the next level-2 heading. Problems are appended and
// parsing goes on, so one pass reports them all.
Glossary parseGlossary(const QString& markdown, QStringList* problems) {
    Glossary glossary;
    const QStringList lines = markdown.split(u'\n');
    // Needs an exact whole-line match. A heading with trailing text or spaces counts as no
    // section.
    const qsizetype start = lines.indexOf(u"## Glossary"_s);
    if (start < 0) {
        problems->append(u"README.md has no \"## Glossary\" section"_s);
        return glossary;
    }
    // Only lower-case letters and underscores are taken as a table name. Text after the closing
    // backtick is ignored.
    static const QRegularExpression heading(u"^### `([a-z_]+)`"_s);
    QString table;
    // "### " does not start with "## ", so table headings stay inside the section. Only the next
    // "## " heading ends it.
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith(u"## "_s); ++i) {
        const QString& line = lines[i];
        if (const auto m = heading.match(line); m.hasMatch()) {
            table = m.captured(1);
            if (glossary.contains(table))
                problems->append(u"table %1 listed twice"_s.arg(table));
            // Creates an empty entry, so a table heading with no rows still counts as listed.
            glossary[table];
            continue;
        }
        // Prose, blank lines, the table header and separator rows are all skipped. Only rows whose
        // first cell starts with a backtick are read.
        if (!line.startsWith(u"| `"_s))
            continue;
        // "| `a` | b | c | d | e |" splits into 7 pieces: an empty one before the first bar, five
        // cells, and an empty one after the last. A bar inside a cell changes the count.
        const QStringList cells = line.split(u'|');
        // "", column, meaning, caption, group, unit, ""
        if (cells.size() != 7 || table.isEmpty()) {
            problems->append(u"malformed glossary line: %1"_s.arg(line));
            continue;
        }
        // The column cell loses its spaces and backticks, so "| `ajbh` |" gives ajbh.
        const QString column = cells[1].trimmed().remove(u'`');
        if (glossary[table].contains(column))
            problems->append(u"%1.%2 listed twice"_s.arg(table, column));
        // After a duplicate is reported, the later row replaces the earlier one.
        glossary[table][column] = {cells[2].trimmed(), cells[3].trimmed(), cells[4].trimmed(), cells[5].trimmed()};
    }
    return glossary;
}

Glossary readmeGlossary(QStringList* problems) {
    // The README sits at the source folder that SKELVAR_SOURCE_DIR names at build time, not at the
    // working directory.
    QFile f(QStringLiteral(SKELVAR_SOURCE_DIR) + u"/README.md"_s);
    if (!f.open(QIODevice::ReadOnly)) {
        problems->append(u"README.md cannot be read"_s);
        return {};
    }
    return parseGlossary(QString::fromUtf8(f.readAll()), problems);
}

// What the glossary gets wrong against the description, one line each.
QStringList differences(const Glossary& glossary) {
    // Checks both ways: every described table and column must be listed and agree, and nothing may
    // be listed that the description lacks.
    QStringList out;
    for (const survey::Table& t : survey::tables()) {
        if (!glossary.contains(t.name)) {
            out << u"table %1 missing"_s.arg(t.name);
            continue;
        }
        const QMap<QString, GlossaryLine>& listed = glossary[t.name];
        for (const survey::Column& c : t.columns) {
            const QString where = t.name + u'.' + c.name;
            if (!listed.contains(c.name)) {
                out << where + u" missing"_s;
                continue;
            }
            const GlossaryLine& g = listed[c.name];
            if (g.meaning.isEmpty())
                out << where + u" has no meaning"_s;
            // One line per column, however many of caption, group and unit differ. The line shows
            // all three on each side.
            if (g.caption != c.caption || g.group != c.group || g.unit != c.unit)
                out << u"%1 says %2/%3/%4, the description %5/%6/%7"_s.arg(where, g.caption, g.group, g.unit, c.caption,
                                                                           c.group, c.unit);
        }
        for (const QString& name : listed.keys())
            if (!t.has(name))
                out << u"%1.%2 is listed but no such column exists"_s.arg(t.name, name);
    }
    // Tables that are listed but not described. Each one is found by a linear scan over the
    // description.
    for (const QString& table : glossary.keys()) {
        bool known = false;
        for (const survey::Table& t : survey::tables())
            known = known || t.name == table;
        if (!known)
            out << u"table %1 is listed but does not exist"_s.arg(table);
    }
    return out;
}

TEST(Glossary, ListsEveryColumnOfEveryTableWithItsCaption) {
    QStringList problems;
    const Glossary glossary = readmeGlossary(&problems);
    problems << differences(glossary);
    EXPECT_EQ(problems, QStringList()) << problems.join(u'\n').toStdString();
    // The column counts on both sides must match too, alongside the empty problem list.
    int listed = 0, described = 0;
    for (const auto& columns : glossary)
        listed += int(columns.size());
    for (const survey::Table& t : survey::tables())
        described += int(t.columns.size());
    EXPECT_EQ(listed, described);
}

// The check itself must catch each way the glossary can drift.
TEST(Glossary, TheCheckFindsEachKindOfDrift) {
    QStringList problems;
    // Starts from the real README, which must parse cleanly, so each spoil below is the only
    // difference.
    const Glossary good = readmeGlossary(&problems);
    ASSERT_EQ(problems, QStringList());
    struct Case {
        const char* what;
        std::function<void(Glossary&)> spoil;
        const char* expected;
    };
    const Case cases[] = {
        {"a column left out", [](Glossary& g) { g[u"tz_huowei"_s].remove(u"hwbh"_s); }, "tz_huowei.hwbh missing"},
        {"a table left out", [](Glossary& g) { g.remove(u"tz_youguan"_s); }, "table tz_youguan missing"},
        {"an old caption", [](Glossary& g) { g[u"tz_cangfang"_s][u"shjcr"_s].caption = u"仓容"_s; },
         "tz_cangfang.shjcr says 仓容/"},
        {"a wrong unit", [](Glossary& g) { g[u"tz_qiye"_s][u"zdmj"_s].unit = u"亩"_s; },
         "tz_qiye.zdmj says 占地面积//亩"},
        {"a wrong group", [](Glossary& g) { g[u"tz_kudian"_s][u"sheng"_s].group.clear(); },
         "tz_kudian.sheng says 省//"},
        {"no meaning", [](Glossary& g) { g[u"tz_aojian"_s][u"ajbh"_s].meaning.clear(); },
         "tz_aojian.ajbh has no meaning"},
        {"a column that is gone",
         [](Glossary& g) {
             // The entry gets a meaning, so the only line produced is the "no such column" one.
             g[u"tz_qiye"_s][u"qyjc"_s] = {u"x"_s, {}, {}, {}};
         },
         "tz_qiye.qyjc is listed but no such column exists"},
        {"a table that is gone", [](Glossary& g) { g[u"tz_kuqu"_s]; }, "table tz_kuqu is listed but does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Glossary spoilt = good;
        c.spoil(spoilt);
        const QStringList found = differences(spoilt);
        ASSERT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
        // A prefix is compared because the line goes on with the description's own values. For
        // example, clearing sheng's group gives "tz_kudian.sheng says 省//" and then the
        // description's part.
        EXPECT_TRUE(found.first().startsWith(QString::fromUtf8(c.expected))) << found.first().toStdString();
    }
}

TEST(Glossary, MalformedLinesAndAMissingSectionAreReported) {
    struct Case {
        QString markdown;
        QString expected;
    };
    // The cases are: no section; a row cut short to 5 pieces; a row before any table heading; and
    // one column listed twice.
    const Case cases[] = {
        {u"# Skelvar\n\n## Tests\n"_s, u"README.md has no \"## Glossary\" section"_s},
        {u"## Glossary\n\n### `tz_aojian` x\n\n| `ajbh` | bay | 廒间编号 |\n"_s,
         u"malformed glossary line: | `ajbh` | bay | 廒间编号 |"_s},
        {u"## Glossary\n\n| `ajbh` | bay | 廒间编号 |  |  |\n"_s,
         u"malformed glossary line: | `ajbh` | bay | 廒间编号 |  |  |"_s},
        {u"## Glossary\n\n### `tz_aojian` x\n\n| `ajbh` | a | 廒间编号 |  |  |\n| `ajbh` | b | 廒间编号 |  |  |\n"_s,
         u"tz_aojian.ajbh listed twice"_s},
    };
    for (const Case& c : cases) {
        QStringList problems;
        parseGlossary(c.markdown, &problems);
        EXPECT_EQ(problems, QStringList{c.expected}) << c.markdown.toStdString();
    }
}

}  // namespace
