/*
 * Drives TankQueryWindow against tanks planted by the fixture and checks what the list, filters,
 * tool bar and messages show. Each test builds a window on storage area 001 and acts on it through
 * its actions, filter widgets, mouse clicks or keys. It then reads back the list model, the
 * messages logged by widgets::Messages and the database. Answers to questions are queued
 * beforehand with setNextAnswers, and QSignalSpy counts totalsChanged and finished to show when
 * the window reports a change.
 */
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "entry/TankQueryWindow.h"
#include "tests/entry/TankFixture.h"

using namespace ygtest;
using entry::TankQueryWindow;
using Icon = widgets::Messages::Icon;

namespace {

class TankListTest : public TankTest {
  protected:
    // Three tanks here (one without a photo path at all, one with an empty
    // one, one with a photo) and one in the other storage area.
    void storeTanks() {
        // Stored out of order, 003 first, so the expected order 001, 002, 003 has to come from the
        // window, not from insertion.
        storeTank(QStringLiteral("003"), s("丙罐"), 300,
                  {{QStringLiteral("ygggmc"), s("小于500吨")},
                   {QStringLiteral("ygztmc"), s("完好可用")},
                   {QStringLiteral("ygsyqkmc"), s("闲置")},
                   {QStringLiteral("ygzppath"), photo}});
        storeTank(QStringLiteral("001"), s("甲罐"), 100,
                  {{QStringLiteral("ygggmc"), s("500-1000吨")},
                   {QStringLiteral("ygztmc"), s("需大修")},
                   {QStringLiteral("ygsyqkmc"), s("已装油")},
                   {QStringLiteral("ygzppath"), QString()}});
        storeTank(QStringLiteral("002"), s("乙罐"), 200,
                  {{QStringLiteral("ygggmc"), s("500-1000吨")},
                   {QStringLiteral("ygztmc"), s("完好可用")},
                   {QStringLiteral("ygsyqkmc"), s("已装油")}});
        // Same number 001 but in kOtherArea; it must never appear in a window opened on area().
        storeTank(QStringLiteral("001"), s("别区罐"), 1000, {{QStringLiteral("ygggmc"), s("小于500吨")}}, kOtherArea);
    }
    QStringList listed(const TankQueryWindow& f) {
        QStringList numbers;
        // Column 1 holds the tank number, as the headings check shows.
        for (int r = 0; r < f.list()->model()->rowCount(); ++r)
            numbers << f.list()->model()->index(r, 1).data().toString();
        return numbers;
    }
    // Runs after TankTest's constructor, so home already exists; the file name repeats the region,
    // enterprise, area and number of tank 003.
    QString photo = storePhotoFile(QStringLiteral("110101_12345678X_001_003_y.jpg"), "photo");
};

}  // namespace

TEST_F(TankListTest, ListsTheTanksOfItsStorageArea) {
    storeTanks();
    TankQueryWindow f(area());
    EXPECT_EQ(f.windowTitle(), s("油罐信息查询"));
    QTableView* list = f.list();
    // Nine columns but only eight headings: the ninth, index 8, is hidden and holds the region
    // code, checked below on row 2.
    ASSERT_EQ(list->model()->columnCount(), 9);
    const QStringList headings = {s("库区名称"), s("油罐编号"), s("油罐名称"), s("油罐规格"),
                                  s("使用情况"), s("油罐状态"), s("实际罐容"), s("油罐照片")};
    for (int col = 0; col < headings.size(); ++col) {
        EXPECT_EQ(list->model()->headerData(col, Qt::Horizontal).toString(), headings.at(col));
        // Only the first column, the area name, is 200 wide.
        EXPECT_EQ(list->columnWidth(col), col == 0 ? 200 : 100);
    }
    EXPECT_TRUE(list->isColumnHidden(8));
    EXPECT_EQ(listed(f), (QStringList{"001", "002", "003"}));
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), s("东库区001"));
    EXPECT_EQ(list->model()->index(0, 6).data().toString(), QStringLiteral("100"));
    EXPECT_EQ(list->model()->index(2, 8).data().toString(), kRegion);
    // Once rows are listed, the first one is selected from the start.
    EXPECT_EQ(f.selectedCode(), QStringLiteral("001"));
    EXPECT_EQ(qobject_cast<QComboBox*>(f.filter(s("油罐状态：")))->itemText(1), s("需大修"));
}

TEST_F(TankListTest, ToolBarLikeTheOtherQueryWindows) {
    TankQueryWindow f(area());
    auto* toolBar = f.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    ASSERT_TRUE(toolBar);
    QStringList captions;
    for (const QAction* a : toolBar->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{s("添加"), s("修改"), s("删除"), s("返回")}));
    // Only 查询 stays a button, beside the filters.
    QStringList buttons;
    for (const QPushButton* b : f.findChildren<QPushButton*>())
        buttons << b->text();
    EXPECT_EQ(buttons, QStringList{s("查询")});
    // For people to look at: the window as a clerk meets it.
    storeTank(QStringLiteral("001"), s("甲罐"), 100, {{QStringLiteral("ygggmc"), s("小于500吨")}});
    // The tank was stored after the window was built, so the list has to be reloaded before the
    // picture is taken.
    f.refreshList();
    f.show();
    EXPECT_TRUE(
        f.grab().save(testsupport::outputFolder(QStringLiteral("entry")) + QStringLiteral("tank-query-window.png")));
}

TEST_F(TankListTest, FiltersNarrowTheList) {
    storeTanks();
    struct Case {
        const char* filter;
        const char* text;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"油罐编号：", "2", {"002"}},
        {"油罐名称：", "甲", {"001"}},
        {"油罐规格：", "500-1000", {"001", "002"}},
        {"使用情况：", "闲置", {"003"}},
        {"油罐状态：", "完好", {"002", "003"}},
        {"油罐照片：", "已上传图片", {"003"}},
        // Never written and written empty are both "not uploaded".
        {"油罐照片：", "未上传图片", {"001", "002"}},
        {"油罐编号：", "9", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // A fresh window for each case, so one case's filter text never narrows the next.
        TankQueryWindow f(area());
        QWidget* w = f.filter(s(k.filter));
        // Text filters are line edits and list filters are combo boxes; 500-1000 matching both
        // 500-1000吨 tanks shows that part of the text is enough.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(s(k.text));
        else
            qobject_cast<QComboBox*>(w)->setCurrentText(s(k.text));
        f.findChild<QPushButton*>(QStringLiteral("SearchButton"))->click();
        EXPECT_EQ(listed(f), k.expected);
        // The selection follows the first remaining row, and an empty list leaves nothing
        // selected.
        EXPECT_EQ(f.selectedCode(), k.expected.isEmpty() ? QString() : k.expected.first());
    }
}

TEST_F(TankListTest, EmptyFiltersStillPassOverTanksWithoutTheColumn) {
    storeTank(QStringLiteral("001"), s("甲罐"), 100,
              {{QStringLiteral("ygggmc"), s("小于500吨")},
               {QStringLiteral("ygsyqkmc"), s("闲置")},
               {QStringLiteral("ygztmc"), s("完好可用")}});
    storeTank(QStringLiteral("002"), s("乙罐"), 200);  // no size, use or state
    TankQueryWindow f(area());
    // Built without a search, the window lists tank 002 although it has no size, use or state.
    EXPECT_EQ(listed(f), (QStringList{"001", "002"}));
    f.search();
    // After search with every filter empty, 002 drops out, because it has none of the filtered
    // columns.
    EXPECT_EQ(listed(f), (QStringList{"001"}));
}

TEST_F(TankListTest, EnterInAFilterRunsTheQuery) {
    storeTanks();
    TankQueryWindow f(area());
    f.show();
    // Key clicks need the window active, or Return would not reach the focused edit.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    for (const char* caption : {"油罐名称：", "油罐规格："}) {
        SCOPED_TRACE(caption);
        f.search();  // back to the whole list
        auto* edit = qobject_cast<QLineEdit*>(f.filter(s(caption)));
        if (!edit)
            edit = qobject_cast<QComboBox*>(f.filter(s(caption)))->lineEdit();
        edit->setFocus();
        // 乙 matches only 乙罐, and 小于 only the size 小于500吨 of tank 003: one row each.
        edit->setText(caption == std::string("油罐名称：") ? s("乙") : s("小于"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(listed(f).size(), 1);
        // Cleared so that the next pass's search starts from an empty filter.
        edit->clear();
    }
    // Return in a dialog could also press a default button and close it; the window must stay
    // open.
    EXPECT_TRUE(f.isVisible());
}

TEST_F(TankListTest, EditNeedsASelectedTank) {
    // No tanks are stored, so nothing is selected.
    TankQueryWindow f(area());
    f.action(s("修改"))->trigger();
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown().first().text, s("请选择油罐！"));
    EXPECT_EQ(widgets::Messages::shown().first().icon, Icon::Critical);
    // The message stops the action before any editor opens.
    EXPECT_FALSE(f.editor());
    f.action(s("删除"))->trigger();
    EXPECT_EQ(widgets::Messages::shown().last().text, s("请选择要删除的记录！"));
    EXPECT_EQ(widgets::Messages::shown().last().title, s("操作提示"));
    EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Warning);
}

TEST_F(TankListTest, ClickedTankOpensInTheEditorAndItsSaveRefreshesListAndTotals) {
    storeTanks();
    TankQueryWindow f(area());
    QSignalSpy totals(&f, &TankQueryWindow::totalsChanged);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTableView* list = f.list();
    // Row 1, column 2 is the name 乙罐, so the click selects tank 002.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 2)).center());
    EXPECT_EQ(f.selectedCode(), QStringLiteral("002"));
    f.action(s("修改"))->trigger();
    ASSERT_TRUE(f.editor());
    EXPECT_EQ(f.editor()->editingCode(), QStringLiteral("002"));
    EXPECT_EQ(f.editor()->fields().text(QStringLiteral("ygmc")), s("乙罐"));
    fillValid(*f.editor(), QStringLiteral("002"), s("乙罐"));
    f.editor()->fields().setText(QStringLiteral("shjgr"), QStringLiteral("222"));
    ASSERT_TRUE(f.editor()->save());
    // One save gives one totalsChanged.
    EXPECT_EQ(totals.count(), 1);
    EXPECT_EQ(list->model()->index(1, 6).data().toString(), QStringLiteral("222"));
    // The totals are added up from the tank rows: area 001 holds 300 + 100 + 222 = 622, and the
    // enterprise adds the other area's 1000 for 1622.
    EXPECT_EQ(areaTotal().toDouble(), 622.0);
    EXPECT_EQ(enterpriseTotal().toDouble(), 1622.0);
    f.editor()->close();

    // 添加 after closing gives a blank editor with no code, not the one just used.
    f.action(s("添加"))->trigger();
    ASSERT_TRUE(f.editor());
    EXPECT_EQ(f.editor()->editingCode(), QString());
    EXPECT_EQ(f.editor()->fields().text(QStringLiteral("ygmc")), QString());
}

TEST_F(TankListTest, DeleteAsksOnceThenRemovesRowPhotoAndTotals) {
    storeTank(QStringLiteral("003"), s("丙罐"), 300, {{QStringLiteral("ygzppath"), photo}});
    storeTank(QStringLiteral("001"), s("别区罐"), 1000, {}, kOtherArea);
    // The area total starts at 300, so the later NULL shows that it was recomputed rather than
    // left as it was.
    c.exec(QStringLiteral("UPDATE tz_kudian SET ygzcr = 300 WHERE kdbm = '001'"));
    TankQueryWindow f(area());
    QSignalSpy totals(&f, &TankQueryWindow::totalsChanged);
    const QString question = s("请确认是否删除油罐信息，编号为：003！");

    // The first question is answered with Cancel: nothing is deleted and no total changes.
    widgets::Messages::setNextAnswers({false});
    f.action(s("删除"))->trigger();
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown().first().text, question);
    EXPECT_EQ(widgets::Messages::shown().first().icon, Icon::Question);
    EXPECT_EQ(tankCount(), 2);
    EXPECT_EQ(totals.count(), 0);

    widgets::Messages::clearShown();
    widgets::Messages::setNextAnswers({true});
    f.action(s("删除"))->trigger();
    // When confirmed, only the question appears; no further message follows a successful delete.
    EXPECT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_FALSE(tank(QStringLiteral("003")).size());
    // The stored backslash path was resolved to the file on disk, and that file was removed.
    EXPECT_FALSE(QFile::exists(home.file(kPhotoFolder + QStringLiteral("110101_12345678X_001_003_y.jpg"))));
    // The last tank gone: nothing left to add up.
    EXPECT_TRUE(areaTotal().isNull());
    // The 1000 is the other area's tank, which the delete leaves alone.
    EXPECT_EQ(enterpriseTotal().toDouble(), 1000.0);
    EXPECT_EQ(totals.count(), 1);
    EXPECT_EQ(f.list()->model()->rowCount(), 0);
    EXPECT_EQ(f.selectedCode(), QString());
}

TEST_F(TankListTest, FailedDeleteKeepsRowAndPhoto) {
    storeTank(QStringLiteral("003"), s("丙罐"), 300, {{QStringLiteral("ygzppath"), photo}});
    // The trigger makes every update of tz_qiye fail, so the step that writes the enterprise total
    // fails.
    c.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tz_qiye BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    TankQueryWindow f(area());
    QSignalSpy totals(&f, &TankQueryWindow::totalsChanged);
    widgets::Messages::setNextAnswers({true});
    f.action(s("删除"))->trigger();
    // The database's error text reaches the clerk in the message.
    EXPECT_TRUE(entrytest::lastMessage().contains(QStringLiteral("refused")));
    EXPECT_EQ(tankCount(), 1);
    // The row and the photo bytes are both still there, so a failure at the totals leaves the
    // whole delete undone.
    EXPECT_EQ(fileBytes(kPhotoFolder + QStringLiteral("110101_12345678X_001_003_y.jpg")), QByteArray("photo"));
    EXPECT_EQ(totals.count(), 0);
    EXPECT_EQ(listed(f), QStringList{"003"});
}

TEST_F(TankListTest, BackClosesAndSaysSo) {
    TankQueryWindow f(area());
    QSignalSpy closed(&f, &QDialog::finished);
    f.show();
    f.action(s("返回"))->trigger();
    // 返回 finishes the dialog exactly once and hides it.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(f.isVisible());
}
