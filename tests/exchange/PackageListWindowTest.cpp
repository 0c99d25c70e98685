// The list window of a run of many packages as a clerk meets it: forty
// packages, one of them damaged, some with something to look at. The window
// fits the screen with its buttons in view, the damaged package comes first,
// and what is selected can be copied. Pictures of both lists go to the test
// output for people to look at (run under xvfb with a 1000 px high screen to
// see them as an office's laptop shows them).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QDateTime>
#include <QGuiApplication>
#include <QPixmap>
#include <QFileInfo>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "exchange/window/ImportListWindow.h"
#include "exchange/window/ImportPackageWindow.h"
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
        extest::everyKindOfValue(codeOf(i), nameOf(i), 1 + i % 4).plant(*one.c);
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

// How many rows the list shows at once on a screen whose free area is `free`.
int rowsShownOn(exchange::ImportListWindow* list, const QRect& free) {
    list->fitTo(free);
    QCoreApplication::processEvents();
    return list->visibleRows();
}

// The package names in the order the list shows them.
QStringList shownPackages(const exchange::ImportListWindow* list) {
    QStringList names;
    const QAbstractItemModel* shown = list->view()->model();
    for (int r = 0; r < shown->rowCount(); ++r)
        names << shown->index(r, exchange::ImportListModel::Package).data(exchange::ImportListModel::SortRole).toString();
    return names;
}

}  // namespace

TEST(PackageListWindow, FortyPackagesFitTheScreenTheDamagedOneFirstAndCopyable) {
    QTemporaryDir packages;
    const QStringList zips = makePackages(packages);
    Home to;
    extest::everyKindOfValue(codeOf(kOlder), u"库中的名字"_s).plant(*to.c);
    to.c->exec(u"UPDATE tz_qiye SET xgsj = '2024-08-01 10:00:00'"_s);
    settings::glob().summaryLevel = u"县级汇总"_s;
    settings::glob().summaryRegionCode = u"110101"_s;

    exchange::ImportPackageWindow form;
    widgets::Messages::clearShown();
    widgets::Dialogs::setNextFileNames({zips.join(u'\n')});
    pkgtest::ListAnswers answers({true});
    QStringList pictures;
    QString copiedSelection;
    const QString first = QFileInfo(zips[0]).fileName();
    answers.onOpen = [&](exchange::ImportListWindow* list) {
        const bool preview = pictures.isEmpty();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list));
        expectButtonsOnScreen(list);
        // More rows than fit: the list scrolls instead of the window growing.
        EXPECT_TRUE(list->view()->verticalScrollBar()->isVisible());
        const QString picture = testsupport::outputFolder(u"exchange"_s) +
                                (preview ? u"import-list-preview-40.png"_s : u"import-list-result-40.png"_s);
        list->view()->selectRow(1);  // the detail pane shows the package whose copy is older
        EXPECT_TRUE(list->grab().save(picture));
        pictures << picture;
        // The whole screen too, where the platform can show it (not offscreen).
        const QPixmap screen = list->screen()->grabWindow(0);
        if (!screen.isNull())
            screen.save(QString(picture).replace(u".png"_s, u"-screen.png"_s));
        // One line a package: at least thirty of the forty show at 1920 x 1080.
        EXPECT_GE(rowsShownOn(list, QRect(0, 0, 1920, 1040)), 30);
        list->fitTo(list->screen()->availableGeometry());
        EXPECT_EQ(list->view()->rowHeight(3), list->view()->rowHeight(1));
        if (preview) {
            EXPECT_TRUE(list->detail()->toPlainText().contains(u"库中的名字"_s))
                << list->detail()->toPlainText().toStdString();
        }
        // The clerk selects the first two rows and presses Ctrl+C.
        list->view()->selectRow(0);
        list->view()->selectionModel()->select(list->view()->model()->index(1, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list->view()->setFocus();
        QTest::keySequence(list->view(), QKeySequence::Copy);
        copiedSelection = QGuiApplication::clipboard()->text();
        if (!preview)
            return;
        // Sorted by a heading's click and back; narrowed to an outcome.
        const QStringList asChosen = shownPackages(list);
        list->view()->sortByColumn(exchange::ImportListModel::Package, Qt::DescendingOrder);
        QStringList descending = asChosen;
        std::sort(descending.begin(), descending.end(), std::greater<>());
        EXPECT_EQ(shownPackages(list), descending);
        list->view()->sortByColumn(-1, Qt::AscendingOrder);
        EXPECT_EQ(shownPackages(list), asChosen);
        list->filter()->setCurrentIndex(list->filter()->findText(u"未勾选"_s));
        EXPECT_EQ(shownPackages(list),
                  (QStringList{QFileInfo(zips[kOlder]).fileName(), QFileInfo(zips[kOutside]).fileName()}));
        list->filter()->setCurrentIndex(list->filter()->findText(u"不能导入"_s));
        EXPECT_EQ(shownPackages(list), QStringList{QFileInfo(zips[kDamaged]).fileName()});
        list->filter()->setCurrentIndex(0);
        EXPECT_EQ(list->view()->model()->rowCount(), kPackages);
        // The clerk takes the package from outside the county after all and
        // leaves out the first one.
        EXPECT_EQ(list->question()->text(), u"已勾选 37 个数据包。是否导入？"_s);
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            const QString name = list->model()->listRows()[r].package;
            if (name == QFileInfo(zips[kOutside]).fileName()) {
                EXPECT_TRUE(list->model()->setData(list->model()->index(r, 0), Qt::Checked, Qt::CheckStateRole));
            }
            if (name == first) {
                EXPECT_TRUE(list->model()->setData(list->model()->index(r, 0), Qt::Unchecked, Qt::CheckStateRole));
            }
        }
        EXPECT_EQ(list->question()->text(), u"已勾选 37 个数据包。是否导入？"_s);
    };
    QTest::mouseClick(form.dataButton(), Qt::LeftButton);
    settings::glob().summaryLevel.clear();
    settings::glob().summaryRegionCode.clear();

    ASSERT_EQ(answers.seen().size(), 2);
    EXPECT_TRUE(widgets::Messages::shown().isEmpty());
    const QString damaged = QFileInfo(zips[kDamaged]).fileName();
    using Mark = exchange::ImportListRow::Mark;
    const QList<exchange::ImportListRow>& preview = answers.seen()[0].rows;
    ASSERT_EQ(preview.size(), kPackages);
    // Refused first, then the two with something to look at, then the rest in the order chosen.
    EXPECT_EQ(preview[0].package, damaged);
    EXPECT_EQ(preview[0].mark, Mark::Refused);
    EXPECT_FALSE(preview[0].tickable);
    EXPECT_EQ(preview[1].package, QFileInfo(zips[kOlder]).fileName());
    EXPECT_EQ(preview[1].mark, Mark::Noted);
    EXPECT_TRUE(preview[1].notes.contains(u"比库中已有的“库中的名字”（2024-08-01 10:00:00）旧"_s))
        << preview[1].notes.toStdString();
    EXPECT_EQ(preview[2].package, QFileInfo(zips[kOutside]).fileName());
    EXPECT_EQ(preview[2].notes, u"不在本单位汇总范围内的企业："_s + codeOf(kOutside) + u' ' + nameOf(kOutside));
    EXPECT_EQ(preview[3].package, first);
    EXPECT_EQ(preview[3].mark, Mark::Plain);
    // The older copy and the enterprise from outside start unticked, with the reason beside them.
    struct Start {
        int row;
        bool ticked;
        QString action;
    };
    for (const Start& s : {Start{1, false, u"不导入：比库中已有的旧"_s},
                           Start{2, false, u"不导入：不在本单位汇总范围内"_s}, Start{3, true, u"将导入：新增 1 家"_s}}) {
        exchange::ImportListModel model(preview);
        EXPECT_TRUE(preview[s.row].tickable);
        EXPECT_EQ(preview[s.row].ticked, s.ticked) << s.row;
        EXPECT_EQ(model.cellText(s.row, exchange::ImportListModel::Action), s.action);
    }
    EXPECT_EQ(answers.seen()[0].heading, u"共 40 个数据包：1 个不能导入，2 个需要注意，37 个可以导入。"_s);

    // After the import: a completed import with its counts, every package chosen listed.
    const pkgtest::ListSeen& result = answers.seen()[1];
    EXPECT_EQ(result.title, u"提示"_s);
    EXPECT_EQ(result.heading,
              u"导入完成\n共 40 个数据包：37 个已导入（其中 1 个需要注意），1 个未导入，2 个未勾选，未导入。"_s);
    ASSERT_EQ(result.rows.size(), kPackages);
    EXPECT_EQ(result.rows.last().mark, Mark::LeftOut);
    // Ctrl+C copied the headings and the two selected rows, the damaged package first.
    const QStringList copied = copiedSelection.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 3) << copiedSelection.toStdString();
    EXPECT_TRUE(copied[1].startsWith(damaged + u"\t\t未导入\t"_s)) << copied[1].toStdString();
    // What was left out stayed out: the first package's enterprise is not
    // stored and the office's newer copy is kept.
    EXPECT_EQ(to.c->scalar(u"SELECT COUNT(*) FROM tz_qiye"_s).toInt(), kPackages - 2);
    EXPECT_EQ(to.c->scalar(u"SELECT COUNT(*) FROM tz_qiye WHERE qyzzjgdm = ?"_s, {codeOf(0)}).toInt(), 0);
    EXPECT_EQ(to.c->scalar(u"SELECT qymc FROM tz_qiye WHERE qyzzjgdm = ?"_s, {codeOf(kOlder)}).toString(),
              u"库中的名字"_s);
    EXPECT_EQ(to.c->scalar(u"SELECT COUNT(*) FROM tz_qiye WHERE qyzzjgdm = ?"_s, {codeOf(kOutside)}).toInt(), 1);
}

// After an import of several packages the window says what happened: a
// completed import as soon as one went in, "导入失败" only when none did.
TEST(PackageListModel, TheResultIsACompletedImportUnlessNothingWentIn) {
    using Mark = exchange::ImportListRow::Mark;
    auto rows = [](std::initializer_list<Mark> marks) {
        QList<exchange::ImportListRow> out;
        for (Mark m : marks) {
            exchange::ImportListRow r;
            r.mark = m;
            out << r;
        }
        return out;
    };
    struct Case {
        QList<exchange::ImportListRow> rows;
        QString title;
        QString heading;
    };
    const Case cases[] = {
        {rows({Mark::Plain, Mark::Noted}), u"提示"_s, u"文件导入成功！\n共 2 个数据包：2 个已导入（其中 1 个需要注意）。"_s},
        {rows({Mark::Refused, Mark::Noted, Mark::Plain, Mark::Plain}), u"提示"_s,
         u"导入完成\n共 4 个数据包：3 个已导入（其中 1 个需要注意），1 个未导入。"_s},
        {rows({Mark::Plain, Mark::LeftOut}), u"提示"_s, u"导入完成\n共 2 个数据包：1 个已导入，1 个未勾选，未导入。"_s},
        {rows({Mark::Refused, Mark::Refused}), u"错误"_s, u"导入失败\n共 2 个数据包：2 个未导入。"_s},
    };
    for (const Case& c : cases) {
        const exchange::ImportResultTitle said = exchange::importResultTitle(c.rows, exchange::ImportPhase::DataResult);
        EXPECT_EQ(said.title, c.title);
        EXPECT_EQ(said.heading, c.heading);
    }
}
