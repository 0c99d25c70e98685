// The summary table window and the summary level window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <functional>

#include "ReportFixture.h"
#include "settings/Glob.h"
#include "widgets/Messages.h"
#include "reports/window/SummaryTableWindow.h"
#include "reports/window/ReportGridModel.h"
#include "reports/window/SummaryLevelDialog.h"
#include "reports/ReportCatalogue.h"
#include "reports/SummaryScope.h"
#include "support/TestHome.h"

namespace {

using reports::SummaryLevelDialog;
using reports::SummaryTableWindow;

// Writes the five scope fields into the shared session, which a window reads when it is created.
void setSession(const QString& level, const QString& code, const QString& province, const QString& city,
                const QString& county) {
    settings::Session& s = settings::glob();
    s.summaryLevel = level;
    s.summaryRegionCode = code;
    s.summaryProvince = province;
    s.summaryCity = city;
    s.summaryCounty = county;
}

// Reads straight from the grid's model under the given role, so the tests see what the view would
// paint.
QVariant cellData(const SummaryTableWindow& f, int row, int col, int role) {
    const QAbstractItemModel* m = f.grid()->model();
    return m->data(m->index(row, col), role);
}

QString cell(const SummaryTableWindow& f, int row, int col) {
    return cellData(f, row, col, Qt::DisplayRole).toString();
}

Qt::Alignment horizontalAlignment(const SummaryTableWindow& f, int row, int col) {
    // Masking drops the vertical bits, so only the horizontal alignment is compared.
    return Qt::Alignment(cellData(f, row, col, Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
}

QColor background(const SummaryTableWindow& f, int row, int col) {
    return cellData(f, row, col, Qt::BackgroundRole).value<QColor>();
}

TEST(SummaryTableWindow, ShowsTheTableOfItsCatalogueEntryWithTwoHeadingRows) {
    testsupport::TestHome home;
    {
        db::Connection c;
        // Survey rows are written before the window opens so the national grid has its 31
        // provinces.
        reporttest::writeSurvey(c, 60);
    }
    setSession("国家汇总", "", "", "", "");
    SummaryTableWindow f(*reports::reportByNumber(1));
    EXPECT_EQ(f.objectName(), QStringLiteral("THzForm6_1"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("单位性质情况表"));
    EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
    QTableView* g = f.grid();
    // 15 columns: the region plus 14 figures.
    ASSERT_EQ(g->model()->columnCount(), 15);
    // Six fixed rows (table text, title, unit line, two heading rows, 总计) above the 31 provinces.
    ASSERT_EQ(g->model()->rowCount(), 6 + 31);
    EXPECT_EQ(cell(f, 0, 0), QStringLiteral("表 1"));
    EXPECT_EQ(g->columnSpan(0, 0), 15);
    EXPECT_EQ(cell(f, 1, 0), QStringLiteral("Skelvar汇总表---单位性质情况表"));
    EXPECT_EQ(cell(f, 2, 0), QStringLiteral("汇总单位：Quorvel"));
    // The unit line spans columns 12 to 14, the last three.
    EXPECT_EQ(cell(f, 2, 12), QStringLiteral("单位:户、万吨"));
    EXPECT_EQ(g->columnSpan(2, 12), 3);
    EXPECT_EQ(cell(f, 3, 0), QStringLiteral("地区"));
    EXPECT_EQ(g->rowSpan(3, 0), 2);
    EXPECT_EQ(cell(f, 3, 1), QStringLiteral("合计"));
    EXPECT_EQ(g->columnSpan(3, 1), 2);
    EXPECT_EQ(cell(f, 3, 3), QStringLiteral("国有企业"));
    EXPECT_EQ(cell(f, 4, 1), QStringLiteral("企业数量"));
    EXPECT_EQ(cell(f, 4, 2), QStringLiteral("仓容数量"));
    EXPECT_EQ(cell(f, 5, 0), QStringLiteral("总计"));
    // Region names carry four trailing spaces.
    EXPECT_EQ(cell(f, 6, 0), QStringLiteral("北京市    "));
    EXPECT_EQ(g->rowHeight(0), 50);
    EXPECT_GE(g->rowHeight(3), 40);  // taller where a heading needs more lines
    EXPECT_EQ(g->rowHeight(6), 30);
    // Figures are centred, region names left-aligned and the title centred.
    EXPECT_EQ(horizontalAlignment(f, 6, 3), Qt::AlignHCenter);
    EXPECT_EQ(horizontalAlignment(f, 6, 0), Qt::AlignLeft);
    EXPECT_EQ(horizontalAlignment(f, 1, 0), Qt::AlignHCenter);

    EXPECT_TRUE(f.saveButton()->isEnabled());
    // The back button is found by its object name and its spaced label.
    auto* back = f.findChild<QPushButton*>(QStringLiteral("BitBtn2"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), QStringLiteral("返  回"));
}

TEST(SummaryTableWindow, SelectingARowPaintsItYellowAndTheLastOneWhite) {
    testsupport::TestHome home;
    setSession("国家汇总", "", "", "", "");
    SummaryTableWindow f(*reports::reportByNumber(11));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("按仓房类型分仓容数量表"));
    QTableView* g = f.grid();
    g->setCurrentIndex(g->model()->index(3, 2));  // a heading: no highlight
    EXPECT_EQ(f.highlightedRow(), -1);
    g->setCurrentIndex(g->model()->index(7, 2));
    EXPECT_EQ(f.highlightedRow(), 7);
    EXPECT_EQ(background(f, 7, 0), QColor(Qt::yellow));
    EXPECT_EQ(background(f, 7, 11), QColor(Qt::yellow));
    g->setCurrentIndex(g->model()->index(9, 1));
    // Moving the selection paints the previous row white again and the new one yellow.
    EXPECT_EQ(background(f, 7, 0), QColor(Qt::white));
    EXPECT_EQ(background(f, 9, 4), QColor(Qt::yellow));
}

TEST(SummaryTableWindow, ReadsTheSessionScopeWhenCreated) {
    testsupport::TestHome home;
    setSession("省级汇总", "420000", "湖北省", "", "");
    SummaryTableWindow f(*reports::reportByNumber(12));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("按油罐规格分油罐数量表表"));
    // A provincial scope prefixes the title with the province name, and the unit line ends with
    // two spaces.
    EXPECT_EQ(cell(f, 1, 0), QStringLiteral("湖北省Skelvar汇总表--按油罐规格分油罐数量表"));
    EXPECT_EQ(cell(f, 2, 0), QStringLiteral("汇总单位：湖北省  "));
    QStringList names;
    for (int r = 5; r < f.grid()->model()->rowCount(); ++r)
        names << cell(f, r, 0);
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names.first(), QStringLiteral("武汉市    "));
    const int heading = names.indexOf(QStringLiteral("省直辖县    "));
    ASSERT_GE(heading, 0);
    // A county under the 省直辖县 heading is indented by six spaces as well as padded by four.
    EXPECT_EQ(names.value(heading + 1), QStringLiteral("      仙桃市    "));
    EXPECT_EQ(cell(f, 5 + heading, 1), QString());  // the heading row has no figures
}

// --- summary level -------------------------------------------------------

QStringList storedScope() {
    db::Connection c;
    // The first userinfo row by rowid, in the session's order of level, code, province, city,
    // county.
    const db::Row r = c.query("SELECT hzjb, hzxzqh, sheng, shi, xian FROM userinfo ORDER BY rowid LIMIT 1").first();
    return {r.text(0), r.text(1), r.text(2), r.text(3), r.text(4)};
}

void choose(QComboBox* list, const QString& text, const std::function<void(int)>& react) {
    const int i = list->findText(text);
    // A fatal failure in this helper returns only from the helper, so the caller's loop goes on
    // with a failure recorded.
    ASSERT_GE(i, 0) << text.toStdString();
    list->setCurrentIndex(i);
    // The dialog's handler is called directly with the chosen index, as the user's choice would
    // reach it.
    react(i);
}

class SummaryLevelDialogTest : public ::testing::Test {
  protected:
    // The test home is started from this settings text, and recorded messages are cleared before
    // each test.
    SummaryLevelDialogTest() : home(QStringLiteral("[sys]\nversion=1\n")) { widgets::Messages::clearShown(); }
    testsupport::TestHome home;
};

TEST_F(SummaryLevelDialogTest, OpensWithTheStoredChoice) {
    {
        db::Connection c;
        c.exec(
            "UPDATE userinfo SET hzjb = '县级汇总', hzxzqh = '320302', sheng = '江苏省', shi = '徐州市', xian = "
            "'鼓楼区'");
    }
    SummaryLevelDialog f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("汇总级别设置"));
    EXPECT_EQ(f.levelList()->currentText(), QStringLiteral("县级汇总"));
    EXPECT_EQ(f.levelList()->count(), 6);
    EXPECT_EQ(f.provinceList()->currentText(), QStringLiteral("江苏省"));
    EXPECT_EQ(f.cityList()->currentText(), QStringLiteral("徐州市"));
    EXPECT_EQ(f.countyList()->currentText(), QStringLiteral("鼓楼区"));
    // The county list carries each county's code as item data, and that code becomes the region
    // code.
    EXPECT_EQ(f.countyList()->currentData().toString(), QStringLiteral("320302"));
    EXPECT_EQ(f.regionCode(), QStringLiteral("320302"));
    EXPECT_TRUE(f.countyList()->isEnabled());

    {
        db::Connection c;
        c.exec("UPDATE userinfo SET hzjb = '国家汇总', hzxzqh = '', sheng = '', shi = '', xian = ''");
    }
    SummaryLevelDialog national;
    EXPECT_EQ(national.levelList()->currentText(), QStringLiteral("国家汇总"));
    // A national level turns off all three region lists.
    EXPECT_FALSE(national.provinceList()->isEnabled());
    EXPECT_FALSE(national.cityList()->isEnabled());
    EXPECT_FALSE(national.countyList()->isEnabled());
}

TEST_F(SummaryLevelDialogTest, IncompleteChoicesAreRefusedAndNothingIsStored) {
    const QStringList before = storedScope();
    struct Case {
        const char* level;
        const char* province;
        const char* city;
    };
    for (const Case& k :
         {Case{nullptr, nullptr, nullptr}, Case{"县级汇总", "江苏省", nullptr}, Case{"县级汇总", "江苏省", "南京市"},
          Case{"地级汇总", "江苏省", nullptr}, Case{"省级汇总", nullptr, nullptr}}) {
        widgets::Messages::clearShown();
        SummaryLevelDialog f;
        // The stored level is cleared first so the first case has no level at all.
        f.levelList()->setCurrentIndex(-1);
        if (k.level)
            choose(f.levelList(), QString::fromUtf8(k.level), [&](int i) { f.chooseLevel(i); });
        if (k.province)
            choose(f.provinceList(), QString::fromUtf8(k.province), [&](int i) { f.chooseProvince(i); });
        if (k.city)
            choose(f.cityList(), QString::fromUtf8(k.city), [&](int i) { f.chooseCity(i); });
        EXPECT_FALSE(f.save()) << (k.level ? k.level : "no level");
        ASSERT_EQ(widgets::Messages::shown().size(), 1);
        EXPECT_EQ(widgets::Messages::shown().first().text, QStringLiteral("请将数据输入完整！"));
        EXPECT_EQ(widgets::Messages::shown().first().title, QStringLiteral("输入错误提示"));
        // Each refusal shows exactly one box and leaves the stored row as it was.
        EXPECT_EQ(storedScope(), before);
    }
}

TEST_F(SummaryLevelDialogTest, SavingStoresTheChoiceAndUpdatesTheSession) {
    struct Case {
        const char* level;
        const char* province;
        const char* city;
        const char* county;
        QStringList stored;
        const char* unitLine;
        const char* caption;
    };
    // 仙桃市 stores its own county code 429004 under the 省直辖县 city, and a corps-style level stores no
    // region at all.
    const Case cases[] = {
        {"国家汇总", nullptr, nullptr, nullptr, {"国家汇总", "", "", "", ""}, "汇总单位：Quorvel", "Skelvar[国家汇总]"},
        {"地级汇总",
         "江苏省",
         "徐州市",
         nullptr,
         {"地级汇总", "320300", "江苏省", "徐州市", ""},
         "汇总单位：江苏省 徐州市 ",
         "Skelvar[地级汇总-江苏省 徐州市 ]"},
        {"县级汇总",
         "湖北省",
         "省直辖县",
         "仙桃市",
         {"县级汇总", "429004", "湖北省", "省直辖县", "仙桃市"},
         "汇总单位：湖北省 省直辖县 仙桃市",
         "Skelvar[县级汇总-湖北省 省直辖县 仙桃市]"},
        {"黑龙江省农垦总局",
         nullptr,
         nullptr,
         nullptr,
         {"黑龙江省农垦总局", "", "", "", ""},
         "汇总单位：黑龙江省农垦总局",
         "Skelvar[黑龙江省农垦总局]"},
    };
    for (const Case& k : cases) {
        widgets::Messages::clearShown();
        // Start from a stored county choice, so a national choice must clear it.
        {
            db::Connection c;
            c.exec(
                "UPDATE userinfo SET hzjb = '县级汇总', hzxzqh = '320106', sheng = '江苏省', shi = '南京市', xian = "
                "'鼓楼区'");
        }
        SummaryLevelDialog f;
        // The spy shows the dialog sends saved exactly once for each successful save.
        QSignalSpy saved(&f, &SummaryLevelDialog::saved);
        choose(f.levelList(), QString::fromUtf8(k.level), [&](int i) { f.chooseLevel(i); });
        if (k.province)
            choose(f.provinceList(), QString::fromUtf8(k.province), [&](int i) { f.chooseProvince(i); });
        if (k.city)
            choose(f.cityList(), QString::fromUtf8(k.city), [&](int i) { f.chooseCity(i); });
        if (k.county)
            choose(f.countyList(), QString::fromUtf8(k.county), [&](int i) { f.chooseCounty(i); });
        ASSERT_TRUE(f.save()) << k.level;
        EXPECT_EQ(saved.count(), 1);
        EXPECT_EQ(storedScope(), k.stored) << k.level;
        const settings::Session& s = settings::glob();
        // The session takes the same five values that were written to the table.
        EXPECT_EQ(QStringList({s.summaryLevel, s.summaryRegionCode, s.summaryProvince, s.summaryCity, s.summaryCounty}),
                  k.stored);
        EXPECT_EQ(s.summaryUnitLabel, QString::fromUtf8(k.unitLine));
        EXPECT_EQ(reports::summaryCaption(
                      {s.summaryLevel, s.summaryRegionCode, s.summaryProvince, s.summaryCity, s.summaryCounty}),
                  QString::fromUtf8(k.caption));
        ASSERT_EQ(widgets::Messages::shown().size(), 1);
        EXPECT_EQ(widgets::Messages::shown().first().text, QStringLiteral("保存成功！"));
        EXPECT_EQ(widgets::Messages::shown().first().title, QStringLiteral("操作提示"));
    }
}

TEST_F(SummaryLevelDialogTest, ChoosingALevelClearsTheRegionAndEnablesItsLists) {
    {
        db::Connection c;
        c.exec(
            "UPDATE userinfo SET hzjb = '县级汇总', hzxzqh = '320106', sheng = '江苏省', shi = '南京市', xian = "
            "'鼓楼区'");
    }
    SummaryLevelDialog f;
    choose(f.levelList(), QStringLiteral("省级汇总"), [&](int i) { f.chooseLevel(i); });
    // Choosing a level drops the earlier county code and leaves the province list empty and
    // unselected.
    EXPECT_TRUE(f.regionCode().isEmpty());
    EXPECT_TRUE(f.provinceList()->isEnabled());
    EXPECT_FALSE(f.cityList()->isEnabled());
    EXPECT_FALSE(f.countyList()->isEnabled());
    EXPECT_EQ(f.provinceList()->currentIndex(), -1);
    EXPECT_EQ(f.provinceList()->count(), 31);
    EXPECT_EQ(f.countyList()->count(), 0);
    choose(f.provinceList(), QStringLiteral("福建省"), [&](int i) { f.chooseProvince(i); });
    // Picking a province sets its code, 350000, and fills the city list.
    EXPECT_EQ(f.regionCode(), QStringLiteral("350000"));
    EXPECT_EQ(f.cityList()->itemText(0), QStringLiteral("福州市"));
}

TEST_F(SummaryLevelDialogTest, ADatabaseWithoutUsersGetsARow) {
    {
        db::Connection c;
        // Without a user row the save must insert one, which storedScope then reads back.
        c.exec("DELETE FROM userinfo");
    }
    SummaryLevelDialog f;
    choose(f.levelList(), QStringLiteral("新疆生产建设兵团"), [&](int i) { f.chooseLevel(i); });
    ASSERT_TRUE(f.save());
    EXPECT_EQ(storedScope(), QStringList({"新疆生产建设兵团", "", "", "", ""}));
}

}  // namespace
