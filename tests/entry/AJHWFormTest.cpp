/*
 * Tests the bay and cargo-position form TAJHWForm, which works on the tz_aojian and tz_huowei rows
 * of warehouse 005. The fixture saves that warehouse first. The tests then show that one bay 001
 * and one cargo position 01 exist, both named after the warehouse. Each test builds the form for
 * kEnterprise, kArea and 005, types into its line edits and calls its save, delete and click slots
 * directly. It then checks the database rows and the messages that widgets::Messages records in
 * place of dialogs.
 */
#include <QTableWidget>
#include <QTest>

#include "entry/AJHWFrm.h"
#include "tests/entry/WarehouseFixture.h"

using namespace entrytest;
using entry::TAJHWForm;
using Icon = widgets::Messages::Icon;

namespace {

// SetUp must save warehouse 005, named 一号仓 with 1000. Every test opens the form on it, so a failed
// save stops the test before it starts.
class BayTest : public WarehouseTest {
protected:
    void SetUp() override { ASSERT_TRUE(saveNew(QStringLiteral("005"), QStringLiteral("一号仓"), QStringLiteral("1000"))); }
    // Returns the cargo positions of one bay of warehouse 005 as "code name" strings in code
    // order. For example, right after SetUp, bay 001 gives {"01 一号仓"}.
    QStringList cargoOf(const char* bay) {
        QStringList out;
        for (const db::Row& r : c.query(QStringLiteral("SELECT hwbh, hwmc FROM tz_huowei WHERE cfbm = '005' AND ajbh = ? "
                                                       "ORDER BY hwbh"),
                                        {QString::fromLatin1(bay)}))
            out << r.text(0) + QLatin1Char(' ') + r.text(1);
        return out;
    }
    // The name and remark are read as UTF-8 but the code as Latin-1, so codes passed here must be
    // plain ASCII digits.
    void typeBay(TAJHWForm& f, const char* name, const char* code, const char* remark = "") {
        f.bayName()->setText(QString::fromUtf8(name));
        f.bayCode()->setText(QString::fromLatin1(code));
        f.bayRemark()->setText(QString::fromUtf8(remark));
    }
};

}  // namespace

// On opening, the form chooses the first bay and that bay's first cargo position. Column 0 of the
// bay table is hidden, and column 2 carries the bay-code heading.
TEST_F(BayTest, OpensOnTheFirstBayAndItsCargoPosition) {
    TAJHWForm f(kEnterprise, kArea, QStringLiteral("005"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("廒间货位"));
    EXPECT_EQ(f.selectedBay(), QStringLiteral("001"));
    EXPECT_EQ(f.bayName()->text(), QStringLiteral("一号仓"));
    EXPECT_EQ(f.selectedCargo(), QStringLiteral("01"));
    EXPECT_EQ(f.cargoName()->text(), QStringLiteral("一号仓"));
    EXPECT_TRUE(f.bays()->isColumnHidden(0));
    EXPECT_EQ(f.bays()->horizontalHeaderItem(2)->text(), QStringLiteral("廒间编号"));
}

TEST_F(BayTest, ChecksOfBayAndCargo) {
    TAJHWForm f(kEnterprise, kArea, QStringLiteral("005"));
    // All cases run in order on one form, so a case can depend on what the one before it typed.
    // "cargo zero" only sets the code and relies on the name 甲 from "cargo code short".
    struct Case {
        const char* name;
        std::function<void()> act;
        QString message;
    };
    const QList<Case> cases = {
        {"bay name", [&] { typeBay(f, " ", "002"); f.saveBay(); }, QStringLiteral("请输入廒间名称")},
        {"bay code", [&] { typeBay(f, "乙", ""); f.saveBay(); }, QStringLiteral("请输入廒间编号")},
        {"bay code short", [&] { typeBay(f, "乙", "1"); f.saveBay(); }, QStringLiteral("廒间编号应为三位")},
        {"bay zero", [&] { typeBay(f, "乙", "000"); f.saveBay(); }, QStringLiteral("廒间编号无效，廒间编号从001开始")},
        {"cargo name", [&] { f.cargoName()->clear(); f.saveCargo(); }, QStringLiteral("请输入货位名称")},
        {"cargo code short", [&] { f.cargoName()->setText(QStringLiteral("甲")); f.cargoCode()->setText(QStringLiteral("0")); f.saveCargo(); },
         QStringLiteral("货位编号应为二位")},
        {"cargo zero", [&] { f.cargoCode()->setText(QStringLiteral("00")); f.saveCargo(); },
         QStringLiteral("货位编号无效，货位编号从01开始")},
    };
    // The shown list is cleared before each case, so only that case's messages count. Each case
    // must give exactly one Information message titled 输入错误提示.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        widgets::Messages::clearShown();
        k.act();
        ASSERT_EQ(widgets::Messages::shown().size(), 1);
        EXPECT_EQ(widgets::Messages::shown().first().text, k.message);
        EXPECT_EQ(widgets::Messages::shown().first().title, QStringLiteral("输入错误提示"));
        EXPECT_EQ(widgets::Messages::shown().first().icon, Icon::Information);
    }
    // None of the refused saves wrote a row: the table still holds one bay and one cargo position.
    EXPECT_EQ(rows("tz_aojian"), 1);
    EXPECT_EQ(rows("tz_huowei"), 1);
}

TEST_F(BayTest, NewBayGetsCargoPositionOneAndSavingAgainRenames) {
    TAJHWForm f(kEnterprise, kArea, QStringLiteral("005"));
    // Moving the table's current cell does not decide the save. The typed code 002 is new, so
    // saveBay creates a bay.
    f.bays()->setCurrentCell(0, 1);
    typeBay(f, "二号廒", "002", "北侧");
    f.saveBay();
    EXPECT_EQ(lastMessage(), QStringLiteral("数据保存成功！"));
    // A new bay gets cargo position 01, named after the bay.
    EXPECT_EQ(cargoOf("002"), QStringList{QStringLiteral("01 二号廒")});
    // After a bay is saved: the first bay is shown, the cargo boxes are empty.
    EXPECT_EQ(f.selectedBay(), QStringLiteral("001"));
    EXPECT_EQ(f.bayName()->text(), QStringLiteral("一号仓"));
    EXPECT_TRUE(f.selectedCargo().isEmpty());
    EXPECT_TRUE(f.cargoName()->text().isEmpty());
    EXPECT_EQ(f.cargo()->rowCount(), 1);

    // Saving code 002 again updates that row in place: the name and remark change and xgsj is
    // filled. The cargo position keeps the name the bay had when it was created.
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
    TAJHWForm f(kEnterprise, kArea, QStringLiteral("005"));
    typeBay(f, "二号廒", "002");
    f.saveBay();
    // bayClicked(1) chooses the second row, which is bay 002 because it sorts after 001, and with
    // it that bay's first cargo position 01.
    f.bayClicked(1);
    EXPECT_EQ(f.selectedBay(), QStringLiteral("002"));
    EXPECT_EQ(f.selectedCargo(), QStringLiteral("01"));
    f.cargoName()->setText(QStringLiteral("二号货位"));
    f.cargoCode()->setText(QStringLiteral("02"));
    // Code 02 is new in the chosen bay, so a position is added there only; bay 001 still has just
    // its 01.
    f.saveCargo();
    EXPECT_EQ(cargoOf("002"), (QStringList{QStringLiteral("01 二号廒"), QStringLiteral("02 二号货位")}));
    EXPECT_EQ(cargoOf("001"), QStringList{QStringLiteral("01 一号仓")});
    f.cargoClicked(1);
    EXPECT_EQ(f.selectedCargo(), QStringLiteral("02"));
    // Deleting clears the cargo choice and the code box. A second delete with nothing chosen shows
    // a Critical message saying to choose.
    f.deleteCargo();
    EXPECT_EQ(cargoOf("002"), QStringList{QStringLiteral("01 二号廒")});
    EXPECT_TRUE(f.selectedCargo().isEmpty());
    EXPECT_TRUE(f.cargoCode()->text().isEmpty());
    widgets::Messages::clearShown();
    f.deleteCargo();
    EXPECT_EQ(lastMessage(), QStringLiteral("请选择要删除的货位信息"));
    EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Critical);
}

TEST_F(BayTest, DeletingABayTakesItsCargoPositions) {
    TAJHWForm f(kEnterprise, kArea, QStringLiteral("005"));
    typeBay(f, "二号廒", "002");
    f.saveBay();
    f.bayClicked(1);
    f.cargoCode()->setText(QStringLiteral("02"));
    f.saveCargo();
    ASSERT_EQ(cargoOf("002").size(), 2);
    widgets::Messages::clearShown();
    // This form deletes a bay without asking and takes its cargo positions with it. Afterwards no
    // bay is chosen, so the cargo save and the next delete each name what to choose.
    f.deleteBay();
    EXPECT_TRUE(widgets::Messages::shown().isEmpty());  // no question
    EXPECT_TRUE(cargoOf("002").isEmpty());
    EXPECT_EQ(rows("tz_aojian"), 1);
    EXPECT_TRUE(f.selectedBay().isEmpty());
    EXPECT_TRUE(f.bayCode()->text().isEmpty());
    f.saveCargo();
    EXPECT_EQ(lastMessage(), QStringLiteral("请选择廒间"));
    f.deleteBay();
    EXPECT_EQ(lastMessage(), QStringLiteral("请选择要删除的廒间信息"));
    EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Critical);
}

TEST_F(BayTest, AWarehouseWithoutBaysRefusesCargo) {
    // With every bay removed, opening chooses no bay and a cargo save is refused.
    c.exec(QStringLiteral("DELETE FROM tz_aojian"));
    TAJHWForm f(kEnterprise, kArea, QStringLiteral("005"));
    EXPECT_TRUE(f.selectedBay().isEmpty());
    f.saveCargo();
    EXPECT_EQ(lastMessage(), QStringLiteral("请选择廒间"));
}
