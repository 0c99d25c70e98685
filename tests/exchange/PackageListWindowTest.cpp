// The list window of a run of many packages as a clerk meets it: forty
// packages, one of them damaged, some with something to look at. The window
// fits the screen with its buttons in view, the damaged package comes first,
// and what is selected can be copied. Pictures of both lists go to the test
// output for people to look at (run under xvfb with a 1000 px high screen to
// see them as an office's laptop shows them).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QPixmap>
#include <QFileInfo>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "exchange/ImportListWindow.h"
#include "exchange/ImportPackageWindow.h"
#include "exchange/PackageMaker.h"
#include "settings/Glob.h"
#include "survey/Tables.h"
#include "tests/exchange/PackageFixture.h"
#include "tests/support/TestHome.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

using namespace Qt::StringLiterals;
using extest::Home;

namespace {

constexpr int kPackages = 40;
constexpr int kDamaged = 23;
constexpr int kOlder = 5;    // the office holds a newer copy of this one
constexpr int kOutside = 9;  // located outside the office's county

QString codeOf(int i) { return QStringLiteral("9100%1").arg(i, 5, 10, QChar(u'0')); }
QString nameOf(int i) { return QStringLiteral("县直属粮食储备库第%1分库").arg(i); }

// Forty packages of one enterprise each, the damaged one not a zip at all.
QStringList makePackages(const QTemporaryDir& folder) {
    QStringList zips;
    Home one;
    for (int i = 0; i < kPackages; ++i) {
        zips << folder.filePath(QStringLiteral("%1_%2.zip").arg(nameOf(i)).arg(i));
        if (i == kDamaged) {
            QFile f(zips.last());
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("PK\x03\x04 cut short in the mail");
            continue;
        }
        for (const survey::Table& t : survey::tables())
            one.c->exec(u"DELETE FROM %1"_s.arg(t.name));
        pkgtest::fillEnterprise(*one.c, codeOf(i), nameOf(i), 1 + i % 4);
        one.c->exec(u"UPDATE tz_qiye SET xgsj = '2024-03-01 10:00:00', xzqhdm = ?"_s,
                    {i == kOutside ? u"110102"_s : u"110101"_s});
        const exchange::MakeResult made = exchange::makeDataPackage(*one.c, one.path(), exchange::Route::Database,
                                                                    zips.last(), QDateTime::currentDateTime());
        EXPECT_TRUE(made.made) << made.message.toStdString();
    }
    return zips;
}

// The buttons of the window lie inside the screen's free area.
void expectButtonsOnScreen(exchange::ImportListWindow* list) {
    const QRect free = list->screen()->availableGeometry();
    EXPECT_TRUE(free.contains(list->frameGeometry())) << "window beyond the screen";
    for (QPushButton* b : {list->okButton(), list->copyButton(), list->cancelButton()}) {
        if (!b)
            continue;
        const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
        EXPECT_TRUE(free.contains(onScreen)) << b->text().toStdString();
    }
}

}  // namespace

TEST(PackageListWindow, FortyPackagesFitTheScreenTheDamagedOneFirstAndCopyable) {
    QTemporaryDir packages;
    const QStringList zips = makePackages(packages);
    Home to;
    pkgtest::fillEnterprise(*to.c, codeOf(kOlder), u"库中的名字"_s);
    to.c->exec(u"UPDATE tz_qiye SET xgsj = '2024-08-01 10:00:00'"_s);
    settings::glob().summaryLevel = u"县级汇总"_s;
    settings::glob().summaryRegionCode = u"110101"_s;

    exchange::ImportPackageWindow form;
    widgets::Messages::clearShown();
    widgets::Dialogs::setNextFileNames({zips.join(u'\n')});
    pkgtest::ListAnswers answers({true});
    QStringList pictures;
    QString copiedSelection;
    answers.onOpen = [&](exchange::ImportListWindow* list) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list));
        expectButtonsOnScreen(list);
        // More rows than fit: the list scrolls instead of the window growing.
        EXPECT_TRUE(list->view()->verticalScrollBar()->isVisible());
        const QString picture = testsupport::outputFolder(u"exchange"_s) +
                                (pictures.isEmpty() ? u"import-list-preview-40.png"_s : u"import-list-result-40.png"_s);
        EXPECT_TRUE(list->grab().save(picture));
        pictures << picture;
        // The whole screen too, where the platform can show it (not offscreen).
        const QPixmap screen = list->screen()->grabWindow(0);
        if (!screen.isNull())
            screen.save(QString(picture).replace(u".png"_s, u"-screen.png"_s));
        // The clerk selects the first two rows and presses Ctrl+C.
        list->view()->selectRow(0);
        list->view()->selectionModel()->select(list->model()->index(1, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list->view()->setFocus();
        QTest::keySequence(list->view(), QKeySequence::Copy);
        copiedSelection = QGuiApplication::clipboard()->text();
    };
    QTest::mouseClick(form.dataButton(), Qt::LeftButton);
    settings::glob().summaryLevel.clear();
    settings::glob().summaryRegionCode.clear();

    ASSERT_EQ(answers.seen().size(), 2);
    EXPECT_TRUE(widgets::Messages::shown().isEmpty());
    const QString damaged = QFileInfo(zips[kDamaged]).fileName();
    for (const pkgtest::ListSeen& seen : answers.seen()) {
        ASSERT_EQ(seen.rows.size(), kPackages);
        using Mark = exchange::ImportListRow::Mark;
        // Refused first, then the two with something to look at, then the rest in the order chosen.
        EXPECT_EQ(seen.rows[0].package, damaged);
        EXPECT_EQ(seen.rows[0].mark, Mark::Refused);
        EXPECT_EQ(seen.rows[1].package, QFileInfo(zips[kOlder]).fileName());
        EXPECT_EQ(seen.rows[1].mark, Mark::Noted);
        EXPECT_TRUE(seen.rows[1].notes.contains(u"比库中已有的“库中的名字”（2024-08-01 10:00:00）旧"_s))
            << seen.rows[1].notes.toStdString();
        EXPECT_EQ(seen.rows[2].package, QFileInfo(zips[kOutside]).fileName());
        EXPECT_EQ(seen.rows[2].notes, u"不在本单位汇总范围内的企业："_s + codeOf(kOutside) + u' ' + nameOf(kOutside));
        EXPECT_EQ(seen.rows[3].package, QFileInfo(zips[0]).fileName());
        EXPECT_EQ(seen.rows[3].mark, Mark::Plain);
        EXPECT_EQ(seen.copied.count(u'\n'), kPackages + 1);
    }
    EXPECT_EQ(answers.seen()[0].heading, u"共 40 个数据包：1 个不能导入，2 个需要注意，37 个可以导入。"_s);
    EXPECT_TRUE(answers.seen()[1].heading.startsWith(u"导入失败\n"_s));
    // Ctrl+C copied the headings and the two selected rows, the damaged package first.
    const QStringList copied = copiedSelection.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 3) << copiedSelection.toStdString();
    EXPECT_TRUE(copied[1].startsWith(damaged + u"\t\t未导入\t"_s)) << copied[1].toStdString();
    EXPECT_EQ(to.c->scalar(u"SELECT COUNT(*) FROM tz_qiye"_s).toInt(), kPackages - 1);
}
