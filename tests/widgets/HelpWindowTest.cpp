// The help pages inside the program: a page with its picture and links,
// back and forward, the search box, and a missing page named in a message
// while the window keeps what it showed. Nothing here needs a browser.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest/QTest>

#include "support/TestHome.h"
#include "widgets/Dialogs.h"
#include "widgets/HelpWindow.h"
#include "widgets/Messages.h"

using namespace Qt::StringLiterals;

namespace {

using testsupport::writeFile;

// Two pages, the first with a red picture, a link to the second, one to a
// page that is not there and one to the web.
class HelpPages : public ::testing::Test {
  protected:
    void SetUp() override {
        widgets::Messages::clearShown();
        widgets::Dialogs::clearRecorded();
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(QDir().mkpath(folder.filePath(u"images"_s)));
        ASSERT_TRUE(red.save(folder.filePath(u"images/red.png"_s)));
        writeFile(folder.filePath(u"指标解释.html"_s),
                  u"<html><body><h1>指标解释</h1><p>仓房的设计仓容。</p><img src=\"images/red.png\">"
                  "<p><a href=\"数据审核规则.html#R02\">规则</a> <a href=\"gone.html\">旧页</a> "
                  "<a href=\"https://example.org/\">网站</a></p><p>再说一次设计仓容。</p></body></html>"_s.toUtf8());
        writeFile(folder.filePath(u"数据审核规则.html"_s),
                  u"<html><body><h1>数据审核规则</h1><h2 id=\"R02\">R02</h2><p>规则二</p></body></html>"_s.toUtf8());
    }
    void TearDown() override {
        widgets::Messages::clearShown();
        widgets::Dialogs::clearRecorded();
    }
    QTemporaryDir folder;
};

bool hasRedPixel(const QImage& image) {
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixelColor(x, y) == QColor(Qt::red))
                return true;
    return false;
}

}  // namespace

TEST_F(HelpPages, APageShowsItsPictureAndFollowsItsLinks) {
    widgets::HelpWindow help(folder.path());
    ASSERT_TRUE(help.open(u"指标解释.html"_s));
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    EXPECT_EQ(help.currentFile(), u"指标解释.html"_s);
    EXPECT_TRUE(help.page()->toPlainText().contains(u"仓房的设计仓容"_s));
    EXPECT_TRUE(hasRedPixel(help.page()->viewport()->grab().toImage()));
    EXPECT_EQ(help.pages()->count(), 2);
    EXPECT_EQ(help.pages()->currentText(), u"指标解释"_s);

    // A link to another page of the folder, then back and forward.
    emit help.page()->anchorClicked(QUrl(u"数据审核规则.html#R02"_s));
    EXPECT_EQ(help.currentFile(), u"数据审核规则.html"_s);
    EXPECT_EQ(help.pages()->currentText(), u"数据审核规则"_s);
    help.page()->backward();
    EXPECT_EQ(help.currentFile(), u"指标解释.html"_s);
    help.page()->forward();
    EXPECT_EQ(help.currentFile(), u"数据审核规则.html"_s);
    help.page()->backward();

    // A link to a page that is not there is named; the page stays.
    emit help.page()->anchorClicked(QUrl(u"gone.html"_s));
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown()[0].text, u"无法打开帮助文件："_s + QDir(folder.path()).filePath(u"gone.html"_s));
    EXPECT_EQ(help.currentFile(), u"指标解释.html"_s);

    // The web goes to the desktop's browser.
    emit help.page()->anchorClicked(QUrl(u"https://example.org/"_s));
    EXPECT_EQ(widgets::Dialogs::openedWithDesktop(), QStringList{u"https://example.org/"_s});
    EXPECT_EQ(help.currentFile(), u"指标解释.html"_s);
}

TEST_F(HelpPages, TheSearchBoxFindsAndCountsOnThePage) {
    widgets::HelpWindow help(folder.path());
    ASSERT_TRUE(help.open(u"指标解释.html"_s));
    help.search()->setText(u"设计仓容"_s);
    EXPECT_EQ(help.searchResult()->text(), u"本页共 2 处"_s);
    EXPECT_TRUE(help.findNext());
    const int first = help.page()->textCursor().position();
    EXPECT_TRUE(help.findNext());
    EXPECT_GT(help.page()->textCursor().position(), first);
    EXPECT_TRUE(help.findNext());  // from the top again
    EXPECT_EQ(help.page()->textCursor().position(), first);
    EXPECT_EQ(help.page()->textCursor().selectedText(), u"设计仓容"_s);
    help.search()->setText(u"没有的词"_s);
    EXPECT_FALSE(help.findNext());
    EXPECT_EQ(help.searchResult()->text(), u"本页中找不到“没有的词”"_s);
}

TEST_F(HelpPages, AMissingPageIsNamedAndTheWindowKeepsItsPage) {
    widgets::HelpWindow help(folder.path());
    EXPECT_FALSE(help.open(u"使用说明.html"_s));
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown()[0].title, u"消息！"_s);
    EXPECT_EQ(widgets::Messages::shown()[0].text,
              u"无法打开帮助文件："_s + QDir(folder.path()).filePath(u"使用说明.html"_s));
    ASSERT_TRUE(help.open(u"数据审核规则.html"_s));
    EXPECT_FALSE(help.open(u"gone.html"_s));
    EXPECT_EQ(help.currentFile(), u"数据审核规则.html"_s);
}
