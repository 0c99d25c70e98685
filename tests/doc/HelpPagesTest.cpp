// The help pages are all a clerk has when nobody answers the telephone: a link
// that leads nowhere, a picture that is missing or a contents entry that jumps
// to no section leaves them stuck. These tests read the pages as the program
// folder holds them, so a page or stylesheet the build forgot to copy fails too.
//
// SKELVAR_DOC_DIR and SKELVAR_SCREENSHOT_LIST in the environment point the
// tests at another copy (to try them on a page broken on purpose).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace {

// An empty variable counts as unset, so an empty value never turns the folder into the current
// directory.
QString fromEnvironmentOr(const char* name, const char* fallback) {
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : QString::fromUtf8(value);
}

QString docDir() { return fromEnvironmentOr("SKELVAR_DOC_DIR", SKELVAR_DOC_DIR); }
QString screenshotListPath() { return fromEnvironmentOr("SKELVAR_SCREENSHOT_LIST", SKELVAR_SCREENSHOT_LIST); }

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Only .html files directly in the folder are listed, sorted by name, so fault lists come out in
// the same order on every run.
QStringList pages() { return QDir(docDir()).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name); }

// Every href and src value of a page, in order.
QStringList references(const QString& html) {
    // Group 1 holds a double-quoted value and group 2 a single-quoted one. Unquoted values are not
    // matched at all and so are never checked.
    static const QRegularExpression attribute(QStringLiteral(R"re(\b(?:href|src)\s*=\s*(?:"([^"]*)"|'([^']*)'))re"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto it = attribute.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        // capturedStart(1) is -1 when the single-quoted alternative matched. For href='a.html' the
        // value comes from group 2. An empty "" still starts at 0 or later and yields an empty
        // string.
        found << (match.capturedStart(1) >= 0 ? match.captured(1) : match.captured(2));
    }
    return found;
}

QSet<QString> ids(const QString& html) {
    // Only double-quoted ids count. The required whitespace before id keeps data-id and similar
    // attributes out, so a fragment that names a single-quoted id is reported missing.
    static const QRegularExpression id(QStringLiteral(R"re(\sid\s*=\s*"([^"]*)")re"),
                                       QRegularExpression::CaseInsensitiveOption);
    QSet<QString> found;
    for (auto it = id.globalMatch(html); it.hasNext();)
        found.insert(it.next().captured(1));
    return found;
}

// Only http, https and mailto are skipped. Any other scheme is taken as a path inside the help
// folder and will fail as leading to no file.
bool isExternal(const QString& value) {
    static const QRegularExpression scheme(QStringLiteral("^(?:https?|mailto):"),
                                           QRegularExpression::CaseInsensitiveOption);
    return scheme.match(value).hasMatch();
}

struct ScreenshotLine {
    int number;
    QString name;
    QString window;
};

// "name.png   what the window shows", one a line; blank lines and # comments aside.
QList<ScreenshotLine> screenshotLines() {
    QList<ScreenshotLine> lines;
    // A missing list reads as empty text and so yields no lines, which the screenshot-list test
    // reports.
    const QStringList text = readText(screenshotListPath()).split(QLatin1Char('\n'));
    for (int i = 0; i < text.size(); ++i) {
        const QString line = text[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The name ends at the first whitespace and the trimmed rest names the window. "main.png
        // 主窗口" gives name "main.png" and window "主窗口". A line holding only a name gets an empty
        // window.
        const qsizetype gap = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        // i + 1 makes the number 1-based and counts blank and comment lines, so it matches the
        // line in an editor.
        lines.append({i + 1, gap < 0 ? line : line.left(gap), gap < 0 ? QString() : line.mid(gap).trimmed()});
    }
    return lines;
}

QSet<QString> listedScreenshots() {
    QSet<QString> names;
    for (const auto& line : screenshotLines())
        names.insert(line.name);
    return names;
}

QString joined(const QStringList& faults) { return faults.join(QLatin1Char('\n')); }

}  // namespace

TEST(HelpPages, TheMainWindowFindsItsPages) {
    // "帮助" opens these by name; a renamed page is a menu item that does nothing.
    for (const char* name : {"指标解释.html", "Dornaq使用手册.html", "Dornaq使用手册 - 汇总版.html"})
        EXPECT_TRUE(QFileInfo::exists(QDir(docDir()).filePath(QString::fromUtf8(name))))
            << name << " missing in " << docDir().toStdString();
}

TEST(HelpPages, EveryLinkAndPictureLeadsSomewhere) {
    const QDir dir(docDir());
    const QSet<QString> screenshots = listedScreenshots();
    QStringList faults;
    ASSERT_FALSE(pages().isEmpty()) << "no help pages in " << docDir().toStdString();
    for (const QString& page : pages()) {
        const QString html = readText(dir.filePath(page));
        for (const QString& value : references(html)) {
            if (isExternal(value))
                continue;
            // The value is split at the first '#' and both halves are percent-decoded.
            // "a.html#x%20y" gives path "a.html" and fragment "x y". "#top" gives an empty path.
            const qsizetype hash = value.indexOf(QLatin1Char('#'));
            const QString path = QUrl::fromPercentEncoding((hash < 0 ? value : value.left(hash)).toUtf8());
            const QString fragment = hash < 0 ? QString() : QUrl::fromPercentEncoding(value.mid(hash + 1).toUtf8());
            const QString where = page + QStringLiteral(": \"") + value + QStringLiteral("\" ");

            // cleanPath folds a detour such as "images/../../x" into "../x", so that escape is
            // caught as well as a plain "../x".
            if (QDir::isAbsolutePath(path) || QDir::cleanPath(path).startsWith(QStringLiteral(".."))) {
                faults << where + QStringLiteral("points outside the help folder");
                continue;
            }
            // An empty path is a link within the same page, so the page itself is the target whose
            // ids are searched.
            const QString target = path.isEmpty() ? dir.filePath(page) : dir.filePath(path);
            // Pictures too: the build grabs them into images/ before the
            // tests run, so one the build does not make is a fault here.
            if (!QFileInfo::exists(target)) {
                faults << where + QStringLiteral("leads to no file");
                continue;
            }
            // A picture under images/ must also be named in the screenshot list. The comparison
            // uses the file name after the prefix.
            if (path.startsWith(QStringLiteral("images/")) &&
                !screenshots.contains(path.mid(QStringLiteral("images/").size())))
                faults << where + QStringLiteral("shows a picture the screenshot list does not name");
            // The target is read again for every fragment link. Its ids are compared with the
            // decoded fragment, so "#a%20b" needs id="a b".
            if (!fragment.isEmpty() && !ids(readText(target)).contains(fragment))
                faults << where + QStringLiteral("names no anchor of its page");
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << joined(faults).toStdString();
}

TEST(HelpPages, EveryPictureHasAWordInItsPlace) {
    // Until the screenshots are made, and in a viewer that shows no pictures,
    // the alt text is what the clerk reads.
    static const QRegularExpression img(QStringLiteral(R"re(<img\b[^>]*>)re"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The alt value must be double-quoted and not empty, so alt="" fails, and so does a
    // single-quoted alt.
    static const QRegularExpression alt(QStringLiteral(R"re(\balt\s*=\s*"[^"]+")re"),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList faults;
    for (const QString& page : pages())
        for (auto it = img.globalMatch(readText(QDir(docDir()).filePath(page))); it.hasNext();) {
            const QString tag = it.next().captured(0);
            if (!alt.match(tag).hasMatch())
                faults << page + QStringLiteral(": ") + tag;
        }
    EXPECT_TRUE(faults.isEmpty()) << joined(faults).toStdString();
}

TEST(HelpPages, EveryPageUsesTheSharedStylesheet) {
    static const QRegularExpression link(QStringLiteral(R"re(<link\b[^>]*>)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression stylesheet(QStringLiteral(R"re(\brel\s*=\s*"stylesheet")re"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression shared(QStringLiteral(R"re(\bhref\s*=\s*"help\.css")re"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Both conditions are checked: the stylesheet file itself must exist, and each page must link
    // it.
    EXPECT_TRUE(QFileInfo::exists(QDir(docDir()).filePath(QStringLiteral("help.css")))) << "help.css not copied";
    for (const QString& page : pages()) {
        bool found = false;
        for (auto it = link.globalMatch(readText(QDir(docDir()).filePath(page))); it.hasNext();) {
            const QString tag = it.next().captured(0);
            // rel and href must sit in the same link tag, both double-quoted. One matching tag is
            // enough for a page.
            found = found || (stylesheet.match(tag).hasMatch() && shared.match(tag).hasMatch());
        }
        EXPECT_TRUE(found) << page.toStdString() << " does not link help.css";
    }
}

TEST(HelpPages, TheContentsLeadToEverySection) {
    // The match is non-greedy up to the first </nav> and spans lines. Only a class attribute that
    // is exactly "toc" is found, and only the first such nav is used.
    static const QRegularExpression nav(
        QStringLiteral(R"re(<nav\b[^>]*\bclass\s*=\s*"toc"[^>]*>(.*?)</nav>)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression heading(QStringLiteral(R"re(<h2\b([^>]*)>)re"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression headingId(QStringLiteral(R"re(\bid\s*=\s*"([^"]+)")re"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const QString& page : pages()) {
        const QString html = readText(QDir(docDir()).filePath(page));
        const auto contents = nav.match(html);
        if (!contents.hasMatch()) {
            ADD_FAILURE() << page.toStdString() << " has no <nav class=\"toc\">";
            continue;
        }
        const QSet<QString> anchors = ids(html);
        QSet<QString> listed;
        QStringList faults;
        for (const QString& value : references(contents.captured(1))) {
            // Contents entries must be fragments within the page. Any other link is a fault and is
            // not added to the listed set.
            if (!value.startsWith(QLatin1Char('#'))) {
                faults << QStringLiteral("contents entry \"") + value + QStringLiteral("\" leaves the page");
                continue;
            }
            const QString anchor = QUrl::fromPercentEncoding(value.mid(1).toUtf8());
            listed.insert(anchor);
            if (!anchors.contains(anchor))
                faults << QStringLiteral("contents entry \"") + value + QStringLiteral("\" names no section");
        }
        // The contents' own heading is not a section.
        const QString body = QString(html).remove(contents.capturedStart(0), contents.capturedLength(0));
        for (auto it = heading.globalMatch(body); it.hasNext();) {
            // captured(1) is the attribute text of the h2, so only its own double-quoted id is
            // looked at.
            const auto id = headingId.match(it.next().captured(1));
            if (!id.hasMatch())
                faults << QStringLiteral("a section heading without an id cannot be reached from the contents");
            else if (!listed.contains(id.captured(1)))
                faults << QStringLiteral("section \"") + id.captured(1) +
                              QStringLiteral("\" is missing in the contents");
        }
        // listed is a set, so two entries that point at one anchor count once toward the minimum
        // of two.
        EXPECT_GE(listed.size(), 2) << page.toStdString() << ": the contents list fewer than two sections";
        EXPECT_TRUE(faults.isEmpty()) << page.toStdString() << ":\n" << joined(faults).toStdString();
    }
}

TEST(HelpPages, TheScreenshotListNamesEachPictureOnceWithItsWindow) {
    // The screenshot tool is built to this list: one PNG name a line, then
    // the window it must show.
    static const QRegularExpression name(QStringLiteral("^[a-z0-9][a-z0-9-]*\\.png$"));
    const auto lines = screenshotLines();
    ASSERT_FALSE(lines.isEmpty()) << screenshotListPath().toStdString() << " is empty or missing";
    QSet<QString> seen;
    for (const auto& line : lines) {
        EXPECT_TRUE(name.match(line.name).hasMatch()) << "line " << line.number << ": " << line.name.toStdString();
        EXPECT_FALSE(line.window.isEmpty())
            << "line " << line.number << ": no window named for " << line.name.toStdString();
        // Each repeat after the first occurrence is reported with its own line number.
        EXPECT_FALSE(seen.contains(line.name)) << "line " << line.number << ": " << line.name.toStdString() << " twice";
        seen.insert(line.name);
    }
}
