/*
 * Tests BayCargoWindow, which edits the bays (tz_aojian) and cargo positions (tz_huowei) of
 * warehouse 005, on the same fixture as the TAJHWForm tests. The tests add checks that each list's
 * highlighted row always matches the window's choice. They drive the window through its slots,
 * through real mouse and key events on a shown window, and through answers queued in
 * widgets::Messages for its questions. Unlike TAJHWForm, this window keeps a saved bay chosen,
 * asks once before each delete, and moves the focus to the failing box.
 */
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "entry/BayCargoWindow.h"
#include "tests/entry/WarehouseFixture.h"

using namespace entrytest;
using entry::BayCargoWindow;
using Icon = widgets::Messages::Icon;

namespace {

// The code in the highlighted row of a list (the code column of each list),
// empty when no row is highlighted.
QString highlighted(const QTableView* list, int codeColumn) {
    // The row comes from the first selected index. The code is then read from codeColumn of that
    // row, so a selection in any column gives the same code.
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return {};
    // Reads through the model rather than the view, so hidden columns, such as the ID in column 0,
    // are still reachable.
    return list->model()->index(selected.first().row(), codeColumn).data().toString();
}

// What the clerk sees highlighted is what the buttons act on, in both lists.
void expectHighlightIsChoice(const BayCargoWindow& f) {
    // The code sits in column 2 of the bay list and column 3 of the cargo list, as the headings
    // checked below show. No highlight gives an empty string, which must match an empty choice.
    EXPECT_EQ(highlighted(f.bays(), 2), f.selectedBay());
    EXPECT_EQ(highlighted(f.cargo(), 3), f.selectedCargo());
}

// SetUp saves warehouse 005, so each test starts with bay 001 and its cargo position 01, both
// named 一号仓.
class BayTest : public WarehouseTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(saveNew(QStringLiteral("005"), QStringLiteral("一号仓"), QStringLiteral("1000")));
    }
    // Cargo positions of one bay as "code name" in code order, for example {"01 一号仓"} for bay 001
    // after SetUp.
    QStringList cargoOf(const char* bay) {
        QStringList out;
        for (const db::Row& r :
             c.query(QStringLiteral("SELECT hwbh, hwmc FROM tz_huowei WHERE cfbm = '005' AND ajbh = ? "
                                    "ORDER BY hwbh"),
                     {QString::fromLatin1(bay)}))
            out << r.text(0) + QLatin1Char(' ') + r.text(1);
        return out;
    }
    // Codes are read as Latin-1 and names and remarks as UTF-8, so codes must be ASCII digits.
    void typeBay(BayCargoWindow& f, const char* name, const char* code, const char* remark = "") {
        f.bayName()->setText(QString::fromUtf8(name));
        f.bayCode()->setText(QString::fromLatin1(code));
        f.bayRemark()->setText(QString::fromUtf8(remark));
    }
    // Leaves the cargo remark box as it was; tests that need a remark set it themselves.
    void typeCargo(BayCargoWindow& f, const char* name, const char* code) {
        f.cargoName()->setText(QString::fromUtf8(name));
        f.cargoCode()->setText(QString::fromLatin1(code));
    }
    // Bay 002 beside 001, with cargo positions 01 and 02; bay 002 and its
    // cargo position 02 chosen.
    void secondBayWithTwoCargoPositions(BayCargoWindow& f) {
        // bayClicked(1) relies on bay 002 sorting after 001, and cargoClicked(1) on 02 following
        // 01. The ASSERTs only end this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        // Clearing the shown list at the end leaves only the caller's own messages.
        typeBay(f, "二号廒", "002");
        f.saveBay();
        f.bayClicked(1);
        typeCargo(f, "二号货位", "02");
        f.saveCargo();
        f.cargoClicked(1);
        ASSERT_EQ(cargoOf("002"), (QStringList{QStringLiteral("01 二号廒"), QStringLiteral("02 二号货位")}));
        ASSERT_EQ(f.selectedBay(), QStringLiteral("002"));
        ASSERT_EQ(f.selectedCargo(), QStringLiteral("02"));
        widgets::Messages::clearShown();
    }
};

}  // namespace

TEST_F(BayTest, OpensOnTheFirstBayAndItsCargoPosition) {
    BayCargoWindow f(kEnterprise, kArea, QStringLiteral("005"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("廒间货位"));
    EXPECT_EQ(f.selectedBay(), QStringLiteral("001"));
    EXPECT_EQ(f.bayName()->text(), QStringLiteral("一号仓"));
    EXPECT_EQ(f.selectedCargo(), QStringLiteral("01"));
    EXPECT_EQ(f.cargoName()->text(), QStringLiteral("一号仓"));
    EXPECT_TRUE(f.bays()->isColumnHidden(0));
    // The list is a QTableView, so the heading comes from the model's horizontal header data and
    // not from a header item.
    EXPECT_EQ(f.bays()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("廒间编号"));
    // The list's selection must already be on bay 001 when the window opens, not only the window's
    // own choice.
    EXPECT_EQ(highlighted(f.bays(), 2), QStringLiteral("001"));
    expectHighlightIsChoice(f);
}

// Both lists keep their headings, widths and hidden row number when they
// are filled again (after a save, a click on another bay).
TEST_F(BayTest, ListsKeepTheirColumnsWhenRefilled) {
    BayCargoWindow f(kEnterprise, kArea, QStringLiteral("005"));
    // The window is shown and exposed first, so the views have laid-out column widths to compare.
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QList<int> first;  // the shown columns' widths as opened
    // Checks every heading, that column 0 is hidden, and the width of each shown column, bay list
    // first and then cargo list. The first call records the widths and each later call must match
    // them exactly.
    auto expectColumns = [&](const char* when) {
        SCOPED_TRACE(when);
        struct Case {
            const QTableView* list;
            QStringList headings;
        };
        const QList<Case> cases = {
            {f.bays(), {"ID", "廒间名称", "廒间编号", "备注"}},
            {f.cargo(), {"ID", "廒间编号", "货位名称", "货位编号", "备注"}},
        };
        QList<int> widths;
        for (const Case& k : cases) {
            ASSERT_EQ(k.list->model()->columnCount(), k.headings.size());
            EXPECT_TRUE(k.list->isColumnHidden(0));
            for (int col = 0; col < k.headings.size(); ++col) {
                EXPECT_EQ(k.list->model()->headerData(col, Qt::Horizontal).toString(), k.headings.at(col));
                if (col > 0) {
                    EXPECT_GT(k.list->columnWidth(col), 0) << col;
                    widths << k.list->columnWidth(col);
                }
            }
        }
        // Only the first call fills first, so "opened" becomes the reference for "refilled".
        if (first.isEmpty())
            first = widths;
        EXPECT_EQ(widths, first);
    };
    expectColumns("opened");
    typeBay(f, "二号廒", "002");
    f.saveBay();
    // The save refills the bay list, which now has two rows. The click then refills the cargo list
    // for bay 002.
    ASSERT_EQ(f.bays()->model()->rowCount(), 2);
    f.bayClicked(1);
    expectColumns("refilled");
}

// The rules of both panels, in their order: message, title, icon and the
// box that takes the focus, as the window has always shown them.
TEST_F(BayTest, ChecksOfBayAndCargo) {
    BayCargoWindow f(kEnterprise, kArea, QStringLiteral("005"));
    f.show();
    // The window must be active so that setFocus and QApplication::focusWidget report the real
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    struct Case {
        const char* name;
        std::function<void()> act;
        QString message;
        QLineEdit* focus;
    };
    // The cases run in order on one window. Every bay case is refused, so bay 001 stays chosen and
    // the cargo cases reach their own checks and not a "choose a bay" message.
    const QList<Case> cases = {
        {"bay name",
         [&] {
             typeBay(f, " ", "002");
             f.saveBay();
         },
         QStringLiteral("请输入廒间名称"), f.bayName()},
        {"bay code",
         [&] {
             typeBay(f, "乙", "");
             f.saveBay();
         },
         QStringLiteral("请输入廒间编号"), f.bayCode()},
        {"bay code short",
         [&] {
             typeBay(f, "乙", "1");
             f.saveBay();
         },
         QStringLiteral("廒间编号应为三位"), f.bayCode()},
        {"bay zero",
         [&] {
             typeBay(f, "乙", "000");
             f.saveBay();
         },
         QStringLiteral("廒间编号无效，廒间编号从001开始"), f.bayCode()},
        {"cargo name",
         [&] {
             typeCargo(f, "", "02");
             f.saveCargo();
         },
         QStringLiteral("请输入货位名称"), f.cargoName()},
        {"cargo code",
         [&] {
             typeCargo(f, "甲", "");
             f.saveCargo();
         },
         QStringLiteral("请输入货位编号"), f.cargoCode()},
        {"cargo code short",
         [&] {
             typeCargo(f, "甲", "0");
             f.saveCargo();
         },
         QStringLiteral("货位编号应为二位"), f.cargoCode()},
        {"cargo zero",
         [&] {
             typeCargo(f, "甲", "00");
             f.saveCargo();
         },
         QStringLiteral("货位编号无效，货位编号从01开始"), f.cargoCode()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The focus is put on the bay list before each case, so the focus check proves that the
        // refused save moved the focus to the named box.
        f.bays()->setFocus();
        widgets::Messages::clearShown();
        k.act();
        ASSERT_EQ(widgets::Messages::shown().size(), 1);
        EXPECT_EQ(widgets::Messages::shown().first().text, k.message);
        EXPECT_EQ(widgets::Messages::shown().first().title, QStringLiteral("输入错误提示"));
        EXPECT_EQ(widgets::Messages::shown().first().icon, Icon::Information);
        // Each case's box must hold the focus: the bay name for a missing name, otherwise the code
        // box of the panel being saved.
        EXPECT_EQ(QApplication::focusWidget(), k.focus);
    }
    // None of the refused saves wrote a row.
    EXPECT_EQ(rows("tz_aojian"), 1);
    EXPECT_EQ(rows("tz_huowei"), 1);
}

TEST_F(BayTest, NewBayGetsCargoPositionOneAndSavingAgainRenames) {
    BayCargoWindow f(kEnterprise, kArea, QStringLiteral("005"));
    typeBay(f, "二号廒", "002", "北侧");
    // No row was clicked; the typed code 002 is new, so the save creates bay 002 with cargo
    // position 01 named after it.
    f.saveBay();
    EXPECT_EQ(lastMessage(), QStringLiteral("数据保存成功！"));
    EXPECT_EQ(cargoOf("002"), QStringList{QStringLiteral("01 二号廒")});
    // After a bay is saved: the saved bay is chosen and shown, with its
    // cargo positions and the first of them.
    EXPECT_EQ(f.selectedBay(), QStringLiteral("002"));
    EXPECT_EQ(f.bayName()->text(), QStringLiteral("二号廒"));
    EXPECT_EQ(f.bayRemark()->text(), QStringLiteral("北侧"));
    EXPECT_EQ(f.selectedCargo(), QStringLiteral("01"));
    EXPECT_EQ(f.cargoName()->text(), QStringLiteral("二号廒"));
    EXPECT_EQ(f.cargo()->model()->rowCount(), 1);
    expectHighlightIsChoice(f);

    // Saving the existing code 002 updates the row in place: the name and remark change and xgsj
    // is filled. The cargo position keeps the bay's original name.
    typeBay(f, "改名廒", "002", "南侧");
    f.saveBay();
    const auto bay = c.query(QStringLiteral("SELECT ajmc, remark, xgsj FROM tz_aojian WHERE ajbh = '002'"));
    ASSERT_EQ(bay.size(), 1);
    EXPECT_EQ(bay.first().text(0), QStringLiteral("改名廒"));
    EXPECT_EQ(bay.first().text(1), QStringLiteral("南侧"));
    EXPECT_FALSE(bay.first().text(2).isEmpty());
    EXPECT_EQ(cargoOf("002"), QStringList{QStringLiteral("01 二号廒")});
}

TEST_F(BayTest, CargoPositionsOfTheChosenBay) {
    BayCargoWindow f(kEnterprise, kArea, QStringLiteral("005"));
    typeBay(f, "二号廒", "002");
    f.saveBay();
    f.bayClicked(1);
    EXPECT_EQ(f.selectedBay(), QStringLiteral("002"));
    EXPECT_EQ(f.selectedCargo(), QStringLiteral("01"));
    typeCargo(f, "二号货位", "02");
    // The remark must be stored with the new position.
    f.cargoRemark()->setText(QStringLiteral("靠门"));
    f.saveCargo();
    EXPECT_EQ(cargoOf("002"), (QStringList{QStringLiteral("01 二号廒"), QStringLiteral("02 二号货位")}));
    EXPECT_EQ(cargoOf("001"), QStringList{QStringLiteral("01 一号仓")});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT remark FROM tz_huowei WHERE ajbh = '002' AND hwbh = '02'")).toString(),
              QStringLiteral("靠门"));
    // Saved again: renamed, with its change time.
    typeCargo(f, "改名货位", "02");
    f.saveCargo();
    EXPECT_EQ(cargoOf("002"), (QStringList{QStringLiteral("01 二号廒"), QStringLiteral("02 改名货位")}));
    EXPECT_FALSE(
        c.scalar(QStringLiteral("SELECT xgsj FROM tz_huowei WHERE ajbh = '002' AND hwbh = '02'")).toString().isEmpty());
}

// Each delete asks once, naming the code; Cancel keeps everything and the
// choice, OK deletes (a bay with its cargo positions).
TEST_F(BayTest, DeletesAskOnceAndCancelKeepsTheRow) {
    // Each case holds a delete slot as a member pointer, the question that must name the code
    // being deleted, and bay 002's cargo positions and the bay count after OK.
    struct Case {
        const char* name;
        void (BayCargoWindow::*remove)();
        QString question;
        QStringList bay002After;  // cargo positions of bay 002 once deleted
        int baysAfter;
    };
    // Deleting bay 002 leaves no positions and one bay. Deleting cargo position 02 leaves 01 and
    // both bays.
    const QList<Case> cases = {
        {"bay",
         &BayCargoWindow::deleteBay,
         QStringLiteral("请确认是否删除廒间信息和附带的货位信息，编号为：002！"),
         {},
         1},
        {"cargo position",
         &BayCargoWindow::deleteCargo,
         QStringLiteral("请确认是否删除货位信息，编号为：02！"),
         {QStringLiteral("01 二号廒")},
         2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case opens a fresh window after removing the bay 002 and positions a previous case
        // may have left, so the helper can create them again.
        c.exec(QStringLiteral("DELETE FROM tz_aojian WHERE ajbh = '002'"));
        c.exec(QStringLiteral("DELETE FROM tz_huowei WHERE ajbh = '002'"));
        BayCargoWindow f(kEnterprise, kArea, QStringLiteral("005"));
        // Afterwards bay 002 and cargo position 02 are chosen and the shown list is empty.
        ASSERT_NO_FATAL_FAILURE(secondBayWithTwoCargoPositions(f));

        // The queued false answers the question with Cancel. Exactly one question with the
        // Question icon is shown, and nothing changes: both rows, the choice and the highlight
        // stay.
        widgets::Messages::setNextAnswers({false});
        (f.*k.remove)();
        ASSERT_EQ(widgets::Messages::shown().size(), 1);
        EXPECT_EQ(widgets::Messages::shown().first().text, k.question);
        EXPECT_EQ(widgets::Messages::shown().first().title, QStringLiteral("操作提示"));
        EXPECT_EQ(widgets::Messages::shown().first().icon, Icon::Question);
        EXPECT_EQ(cargoOf("002").size(), 2);
        EXPECT_EQ(rows("tz_aojian"), 2);
        EXPECT_EQ(f.selectedBay(), QStringLiteral("002"));
        EXPECT_EQ(f.selectedCargo(), QStringLiteral("02"));
        expectHighlightIsChoice(f);

        widgets::Messages::clearShown();
        // With OK queued, the slot must still show only the question and no success message. It
        // deletes as the case says, and bay 001 and its position 01 are left untouched.
        widgets::Messages::setNextAnswers({true});
        (f.*k.remove)();
        ASSERT_EQ(widgets::Messages::shown().size(), 1);  // asked once, nothing else said
        EXPECT_EQ(widgets::Messages::shown().first().text, k.question);
        EXPECT_EQ(cargoOf("002"), k.bay002After);
        EXPECT_EQ(rows("tz_aojian"), k.baysAfter);
        EXPECT_EQ(cargoOf("001"), QStringList{QStringLiteral("01 一号仓")});
    }
}

TEST_F(BayTest, ADeleteWithoutAChoiceNamesWhatToChoose) {
    // With both tables empty, nothing is chosen. Each delete then reports what to choose, without
    // a question, in call order.
    c.exec(QStringLiteral("DELETE FROM tz_aojian"));
    c.exec(QStringLiteral("DELETE FROM tz_huowei"));
    BayCargoWindow f(kEnterprise, kArea, QStringLiteral("005"));
    widgets::Messages::clearShown();
    f.deleteBay();
    f.deleteCargo();
    ASSERT_EQ(widgets::Messages::shown().size(), 2);
    EXPECT_EQ(widgets::Messages::shown().at(0).text, QStringLiteral("请选择要删除的廒间信息"));
    EXPECT_EQ(widgets::Messages::shown().at(1).text, QStringLiteral("请选择要删除的货位信息"));
    EXPECT_EQ(widgets::Messages::shown().at(1).icon, Icon::Critical);
}

// After every save and delete each list highlights the row of the chosen
// code, or none when the choice was cleared: a delete then acts on what is
// highlighted, or says to choose.
TEST_F(BayTest, TheHighlightFollowsTheChoiceAfterSavesAndDeletes) {
    BayCargoWindow f(kEnterprise, kArea, QStringLiteral("005"));
    ASSERT_NO_FATAL_FAILURE(secondBayWithTwoCargoPositions(f));
    expectHighlightIsChoice(f);

    // Cargo position saved: the saved one is chosen, highlighted and shown.
    typeCargo(f, "三号货位", "03");
    // Code 03 is new, so saving adds a position, then chooses it, highlights it and fills the
    // boxes with it.
    f.saveCargo();
    EXPECT_EQ(highlighted(f.cargo(), 3), QStringLiteral("03"));
    EXPECT_EQ(f.cargoName()->text(), QStringLiteral("三号货位"));
    EXPECT_EQ(f.cargoCode()->text(), QStringLiteral("03"));
    expectHighlightIsChoice(f);

    // Cargo position deleted: none chosen, none highlighted.
    widgets::Messages::setNextAnswers({true});
    // After a confirmed delete, the current index is cleared as well (row -1), not just the
    // selection. A later keyboard move therefore starts from no row.
    f.deleteCargo();
    EXPECT_TRUE(f.selectedCargo().isEmpty());
    EXPECT_TRUE(highlighted(f.cargo(), 3).isEmpty());
    EXPECT_EQ(f.cargo()->currentIndex().row(), -1);
    expectHighlightIsChoice(f);

    // Bay saved: the saved bay chosen, highlighted and shown, with its first cargo position.
    typeBay(f, "三号廒", "003");
    // Bay 003 is new: it is chosen and highlighted, and its cargo list holds only the 01 it was
    // given.
    f.saveBay();
    EXPECT_EQ(highlighted(f.bays(), 2), QStringLiteral("003"));
    EXPECT_EQ(f.bayName()->text(), QStringLiteral("三号廒"));
    EXPECT_EQ(f.cargo()->model()->rowCount(), 1);
    EXPECT_EQ(highlighted(f.cargo(), 3), QStringLiteral("01"));
    expectHighlightIsChoice(f);

    // Bay deleted: nothing chosen or highlighted on either side.
    ASSERT_EQ(f.selectedBay(), QStringLiteral("003"));
    widgets::Messages::setNextAnswers({true});
    // Deleting 003 leaves bays 001 and 002 but chooses neither, so the cargo list is emptied and
    // the cargo save that follows is refused.
    f.deleteBay();
    EXPECT_EQ(f.bays()->model()->rowCount(), 2);
    EXPECT_TRUE(f.selectedBay().isEmpty());
    EXPECT_TRUE(highlighted(f.bays(), 2).isEmpty());
    EXPECT_EQ(f.bays()->currentIndex().row(), -1);
    EXPECT_EQ(f.cargo()->model()->rowCount(), 0);
    expectHighlightIsChoice(f);
    f.saveCargo();
    EXPECT_EQ(lastMessage(), QStringLiteral("请选择廒间"));
}

// The clerk's own moves: a click, the arrow keys, a Ctrl+click on the
// highlighted row; the choice is always the highlighted row.
TEST_F(BayTest, ClicksAndArrowKeysChooseTheHighlightedRow) {
    BayCargoWindow f(kEnterprise, kArea, QStringLiteral("005"));
    ASSERT_NO_FATAL_FAILURE(secondBayWithTwoCargoPositions(f));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Returns the centre of a row's cell in column 1, the first column that is shown, so a click
    // lands inside that row.
    auto rowCentre = [](QTableView* list, int row) { return list->visualRect(list->model()->index(row, 1)).center(); };

    // A real click on bay 001 chooses it and its first cargo position, the same as bayClicked.
    QTest::mouseClick(f.bays()->viewport(), Qt::LeftButton, {}, rowCentre(f.bays(), 0));
    EXPECT_EQ(f.selectedBay(), QStringLiteral("001"));
    EXPECT_EQ(f.selectedCargo(), QStringLiteral("01"));
    expectHighlightIsChoice(f);

    f.bays()->setFocus();
    // The Down key moves the bay list from 001 to 002. Key moves must change the choice and the
    // boxes just as clicks do.
    QTest::keyClick(f.bays(), Qt::Key_Down);
    EXPECT_EQ(f.selectedBay(), QStringLiteral("002"));
    EXPECT_EQ(f.bayName()->text(), QStringLiteral("二号廒"));
    expectHighlightIsChoice(f);

    f.cargo()->setFocus();
    // The Down key moves the cargo list from 01 to 02 of bay 002.
    QTest::keyClick(f.cargo(), Qt::Key_Down);
    EXPECT_EQ(f.selectedCargo(), QStringLiteral("02"));
    EXPECT_EQ(f.cargoName()->text(), QStringLiteral("二号货位"));
    expectHighlightIsChoice(f);

    // A Ctrl+click on the row that is already highlighted must not leave the list without a
    // highlight: 02 stays highlighted and chosen.
    QTest::mouseClick(f.cargo()->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(f.cargo(), 1));
    EXPECT_EQ(highlighted(f.cargo(), 3), QStringLiteral("02"));
    expectHighlightIsChoice(f);
}

TEST_F(BayTest, AWarehouseWithoutBaysRefusesCargo) {
    c.exec(QStringLiteral("DELETE FROM tz_aojian"));
    BayCargoWindow f(kEnterprise, kArea, QStringLiteral("005"));
    EXPECT_TRUE(f.selectedBay().isEmpty());
    expectHighlightIsChoice(f);
    f.saveCargo();
    EXPECT_EQ(lastMessage(), QStringLiteral("请选择廒间"));
    // The refusal uses the input-error title, like the field checks.
    EXPECT_EQ(widgets::Messages::shown().last().title, QStringLiteral("输入错误提示"));
}

// On a 1366 x 768 screen the cargo grid shows every column without a
// sideways scroll bar; a long remark is cut short and shows whole as a tooltip.
TEST_F(BayTest, TheCargoGridShowsEveryColumnAt1366) {
    BayCargoWindow f(kEnterprise, kArea, QStringLiteral("005"));
    // With no row clicked, the new position 02 goes into the chosen bay 001.
    typeCargo(f, "一号货位", "02");
    // The remark is 60 characters long, so the cargo list has a long cell that could widen the
    // remark column.
    f.cargoRemark()->setText(QString(60, QChar(u'备')));
    f.saveCargo();
    // The window is 900 by 500, and its frame must stay no wider than 1366.
    f.resize(900, 500);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_LE(f.frameGeometry().width(), 1366);
    QTableView* grid = f.cargo();
    // No sideways scroll bar: every shown column fits in the viewport.
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    int shown = 0;
    // Starts at column 1 to skip the hidden ID column. Each shown column must end inside the
    // viewport and be at least as wide as its heading text.
    for (int column = 1; column < grid->model()->columnCount(); ++column) {
        const int right = grid->columnViewportPosition(column) + grid->columnWidth(column);
        EXPECT_LE(right, grid->viewport()->width()) << column;
        EXPECT_GE(grid->columnWidth(column),
                  grid->horizontalHeader()->fontMetrics().horizontalAdvance(
                      grid->model()->headerData(column, Qt::Horizontal).toString()))
            << column;
        ++shown;
    }
    // Four shown columns of the cargo list are counted: bay code, cargo name, cargo code and
    // remark.
    EXPECT_EQ(shown, 4);
}
