/*
 * Tests the enterprise query window. The fixture's connection c seeds tz_qiye and its child tables
 * before an EnterpriseQueryWindow is built. The tests then check the list layout, the filters, how
 * rows are picked, the add, change and delete actions, the lifetime of editors and the closing of
 * connections. QueryTest helpers plant rows (enterprise, family), write photo files under the
 * fixture's home folder, and read the list back (listedCodes, clickRow). Dialog answers are queued
 * with Messages::setNextAnswers before an action fires, and Messages::shown() records every dialog
 * for later checks.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "entry/EnterpriseEditor.h"
#include "entry/EnterpriseQueryWindow.h"
#include "tests/entry/EntryFixture.h"

using namespace entrytest;
using entry::EnterpriseQueryWindow;

namespace {

// Helpers built on EntryTest's connection c and its home folder. The window reads the table when
// it is built, so each test plants its rows before it constructs the window.
class QueryTest : public EntryTest {
  protected:
    // Plants one raw tz_qiye row. The address is derived from the code: code 100000001 gets
    // 地址100000001, which the address filter case relies on. cfzcr 1500.5 is the value the listing
    // test reads back in column 6. Passing an empty QVariant for sheng or lsgx leaves a row that
    // the filters never list.
    void enterprise(const QString& code, const QString& name, const QString& region, const QVariant& sheng,
                    const QVariant& lsgx = QStringLiteral("地方企业")) {
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_qiye"),
                  {{QStringLiteral("qyzzjgdm"), code},
                   {QStringLiteral("qymc"), name},
                   {QStringLiteral("xzqhdm"), region},
                   {QStringLiteral("sheng"), sheng},
                   {QStringLiteral("xxdz"), QStringLiteral("地址") + code},
                   {QStringLiteral("qyxzmc"), QStringLiteral("国有企业")},
                   {QStringLiteral("jyywlxmc"), QStringLiteral("收储")},
                   {QStringLiteral("lsgx"), lsgx},
                   {QStringLiteral("cfzcr"), 1500.5},
                   {QStringLiteral("ygzcr"), 20}});
    }
    // Reads column 0 of every model row in display order, so comparing with a list also checks the
    // order.
    QStringList listedCodes(const EnterpriseQueryWindow& f) {
        QStringList codes;
        for (int r = 0; r < f.list()->model()->rowCount(); ++r)
            codes << f.list()->model()->index(r, 0).data().toString();
        return codes;
    }
    // Sends a real mouse click to the centre of the row's column-1 cell in the viewport. The
    // selection test shows that only such a click changes selectedCode, while arrow keys and the
    // wheel do not.
    void clickRow(EnterpriseQueryWindow& f, int row) {
        QTableView* list = f.list();
        const QRect cell = list->visualRect(list->model()->index(row, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    // A photo file below the program folder, named as the database stores it.
    QString photo(const QString& name) {
        // The returned path uses backslashes, as the database stores it, while the file itself is
        // written through forward slashes. photosExist and the delete test convert back by
        // replacing each backslash.
        const QString stored = QStringLiteral("upload\\images\\") + name;
        QFile file(home.file(QStringLiteral("upload/images/") + name));
        // Creates upload/images under home first, because QFile::open cannot create missing
        // folders.
        QDir().mkpath(QFileInfo(file).path());
        file.open(QIODevice::WriteOnly);
        // The content does not matter; the tests only check whether the file exists.
        file.write("jpeg");
        return stored;
    }
    // An enterprise with one of everything below it, photos included.
    QStringList family(const QString& code) {
        // Plants one tz_qiye row, two tz_kudian rows and one row each in tz_cangfang, tz_aojian,
        // tz_huowei and tz_youguan. That makes 7 rows, the count the delete tests expect before a
        // delete.
        enterprise(code, QStringLiteral("企业") + code, QStringLiteral("110101"), QStringLiteral("北京市"));
        // The four photos fill kdsypath, kdqmpath, cfzppath and ygzppath in that order (indices 0
        // to 3), and all four are returned for the existence checks.
        const QStringList photos = {photo(code + QStringLiteral("_sy.jpg")), photo(code + QStringLiteral("_qm.jpg")),
                                    photo(code + QStringLiteral("_cf.jpg")), photo(code + QStringLiteral("_yg.jpg"))};
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_kudian"),
                  {{QStringLiteral("qyzzjgdm"), code},
                   {QStringLiteral("kdbm"), QStringLiteral("001")},
                   {QStringLiteral("kdsypath"), photos[0]},
                   {QStringLiteral("kdqmpath"), photos[1]}});
        // This row holds a stored photo path with no file behind it and an empty path. The
        // successful delete test runs with both present.
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_kudian"),
                  {{QStringLiteral("qyzzjgdm"), code},
                   {QStringLiteral("kdbm"), QStringLiteral("002")},
                   {QStringLiteral("kdsypath"), QStringLiteral("upload\\images\\missing.jpg")},
                   {QStringLiteral("kdqmpath"), QString()}});
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_cangfang"),
                  {{QStringLiteral("qyzzjgdm"), code},
                   {QStringLiteral("kdbm"), QStringLiteral("001")},
                   {QStringLiteral("cfbm"), QStringLiteral("001")},
                   {QStringLiteral("cfzppath"), photos[2]}});
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_aojian"),
                  {{QStringLiteral("qyzzjgdm"), code},
                   {QStringLiteral("kdbm"), QStringLiteral("001")},
                   {QStringLiteral("cfbm"), QStringLiteral("001")},
                   {QStringLiteral("ajbh"), QStringLiteral("001")}});
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_huowei"),
                  {{QStringLiteral("qyzzjgdm"), code},
                   {QStringLiteral("kdbm"), QStringLiteral("001")},
                   {QStringLiteral("cfbm"), QStringLiteral("001")},
                   {QStringLiteral("ajbh"), QStringLiteral("001")},
                   {QStringLiteral("hwbh"), QStringLiteral("01")}});
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_youguan"),
                  {{QStringLiteral("qyzzjgdm"), code},
                   {QStringLiteral("kdbm"), QStringLiteral("001")},
                   {QStringLiteral("ygbm"), QStringLiteral("001")},
                   {QStringLiteral("ygzppath"), photos[3]}});
        return photos;
    }
    // Sums countRows for the code over the six tables. It gives 7 right after family and 0 after a
    // complete delete.
    int familyRows(const QString& code) {
        int n = 0;
        for (const char* table : {"tz_qiye", "tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"})
            n += countRows(c, QString::fromLatin1(table), code);
        return n;
    }
    // Returns false at the first missing file. p is a copy, so replace does not change the
    // caller's list.
    bool photosExist(const QStringList& stored) {
        for (QString p : stored)
            if (!QFile::exists(home.file(p.replace(QLatin1Char('\\'), QLatin1Char('/')))))
                return false;
        return true;
    }
};

class SummaryQueryTest : public QueryTest {
  protected:
    // Rewrites home's configuration to a [sys] section with version=1 before each test. Under this
    // setting the custom search button becomes visible, unlike under plain QueryTest.
    SummaryQueryTest() { home.reconfigure(QStringLiteral("[sys]\nversion=1\n")); }
};

}  // namespace

// BBBBBBBBB (region 130102) is planted first, yet the list shows AAAAAAAAA (region 110101) first.
TEST_F(QueryTest, ListsEveryEnterpriseInRegionOrder) {
    enterprise(QStringLiteral("BBBBBBBBB"), QStringLiteral("乙"), QStringLiteral("130102"), QStringLiteral("河北省"));
    enterprise(QStringLiteral("AAAAAAAAA"), QStringLiteral("甲"), QStringLiteral("110101"), QStringLiteral("北京市"));
    EnterpriseQueryWindow f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("企业信息查询"));
    QTableView* list = f.list();
    const QStringList headings = {QStringLiteral("组织机构代码"), QStringLiteral("企业名称"),
                                  QStringLiteral("详细地址"),     QStringLiteral("企业性质"),
                                  QStringLiteral("经营业务类型"), QStringLiteral("隶属关系"),
                                  QStringLiteral("仓房总仓容"),   QStringLiteral("油罐总罐容")};
    // Expected width in pixels for each of the eight columns, in heading order.
    const QList<int> widths = {100, 150, 200, 100, 100, 100, 90, 90};
    ASSERT_EQ(list->model()->columnCount(), 8);
    for (int col = 0; col < 8; ++col) {
        EXPECT_EQ(list->model()->headerData(col, Qt::Horizontal).toString(), headings.at(col));
        EXPECT_EQ(list->columnWidth(col), widths.at(col));
    }
    EXPECT_EQ(listedCodes(f), QStringList({QStringLiteral("AAAAAAAAA"), QStringLiteral("BBBBBBBBB")}));
    // Column 6 (仓房总仓容) shows cfzcr exactly as planted.
    EXPECT_EQ(list->model()->index(0, 6).data().toString(), QStringLiteral("1500.5"));
    // The first listed row is selected as soon as the window loads.
    EXPECT_EQ(f.selectedCode(), QStringLiteral("AAAAAAAAA"));
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    // Hidden under the default configuration; SummaryQueryTest shows it.
    EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("CustomSearchButton"))->isVisibleTo(&f));
    EXPECT_TRUE(f.action(QStringLiteral("打印汇总表"))->isEnabled());
    EXPECT_TRUE(f.action(QStringLiteral("生成二维码"))->isEnabled());
}

TEST_F(SummaryQueryTest, CustomSearchShownInTheSummaryEdition) {
    EnterpriseQueryWindow f;
    EXPECT_TRUE(f.findChild<QPushButton*>(QStringLiteral("CustomSearchButton"))->isVisibleTo(&f));
}

// The typed name is matched as a literal value: quotes, % and spaces carry no query meaning.
TEST_F(QueryTest, FilterMatchesTypedTextAsAValue) {
    enterprise(QStringLiteral("100000001"), QStringLiteral("东方\"粮库"), QStringLiteral("110101"),
               QStringLiteral("北京市"));
    enterprise(QStringLiteral("100000002"), QStringLiteral("百分之50%粮库"), QStringLiteral("110102"),
               QStringLiteral("北京市"));
    enterprise(QStringLiteral("100000003"), QStringLiteral("中 粮 库"), QStringLiteral("130102"),
               QStringLiteral("河北省"));
    enterprise(QStringLiteral("100000004"), QStringLiteral("无省份粮库"), QStringLiteral("110103"), QVariant());
    enterprise(QStringLiteral("100000005"), QStringLiteral("无隶属"), QStringLiteral("110104"),
               QStringLiteral("北京市"), QVariant());
    EnterpriseQueryWindow f;
    EXPECT_EQ(f.list()->model()->rowCount(), 5);
    auto* name = f.findChild<QLineEdit*>(QStringLiteral("NameFilter"));
    auto* province = f.findChild<QComboBox*>(QStringLiteral("ProvinceFilter"));
    auto* search = f.findChild<QPushButton*>(QStringLiteral("SearchButton"));
    struct Case {
        QString name;
        QString province;
        QStringList codes;
    };
    // All cases run in order on one window. A lone quote finds only 东方"粮库. The text shaped like a
    // query clause finds nothing. 50% matches literally, not as a wildcard. Spaces are kept, so "
    // 粮 " and "粮 " find only 中 粮 库. 河北 with 粮库 finds nothing because that name has spaces. 无 finds
    // nothing because both 无 rows lack sheng or lsgx.
    const QList<Case> cases = {
        // Empty fields still add their clauses: rows without sheng or lsgx never show.
        {QString(), QString(), {QStringLiteral("100000001"), QStringLiteral("100000002"), QStringLiteral("100000003")}},
        {QStringLiteral("\""), QString(), {QStringLiteral("100000001")}},
        {QStringLiteral("\" or 1=1 or qymc like \""), QString(), {}},
        {QStringLiteral("50%粮"), QString(), {QStringLiteral("100000002")}},
        {QStringLiteral(" 粮 "), QString(), {QStringLiteral("100000003")}},
        {QStringLiteral("粮 "), QString(), {QStringLiteral("100000003")}},
        {QStringLiteral("粮库"), QStringLiteral("河北"), {}},
        {QStringLiteral("粮库"), QStringLiteral("北京"), {QStringLiteral("100000001"), QStringLiteral("100000002")}},
        {QStringLiteral("无"), QString(), {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name.toStdString());
        name->setText(k.name);
        province->setEditText(k.province);
        search->click();
        EXPECT_EQ(listedCodes(f), k.codes);
        // After each search the selection follows the first listed row. value(0) gives an empty
        // QString when nothing is listed, which is what selectedCode must then return.
        EXPECT_EQ(f.selectedCode(), k.codes.value(0));
    }
    // A refresh keeps the filter that ran last.
    name->setText(QString());
    // Clearing the name without clicking search does not change the query. refreshList reruns the
    // last one (无), which lists nothing.
    f.refreshList();
    EXPECT_TRUE(f.list()->model()->rowCount() == 0);
}

TEST_F(QueryTest, OnlyAClickPicksTheEnterpriseToChange) {
    for (int i = 1; i <= 3; ++i)
        enterprise(QStringLiteral("10000000%1").arg(i), QStringLiteral("企业%1").arg(i),
                   QStringLiteral("11010%1").arg(i), QStringLiteral("北京市"));
    EnterpriseQueryWindow f;
    // The window must be shown and active for the mouse and key events below to reach the list.
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTableView* list = f.list();
    list->setFocus();
    EXPECT_EQ(f.selectedCode(), QStringLiteral("100000001"));
    clickRow(f, 2);
    EXPECT_EQ(f.selectedCode(), QStringLiteral("100000003"));
    // Key_Up moves the highlight from row 2 to row 1, but selectedCode keeps the clicked row.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(f.selectedCode(), QStringLiteral("100000003"));

    // The wheel over the list moves the highlight like the arrow keys.
    const QPoint at = list->viewport()->rect().center();
    // A delta of -120 is one notch down and moves the highlight from row 1 to 2. The two notches
    // up below move it 2 to 1 to 0. In every case selectedCode stays 100000003.
    QWheelEvent down(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &down);
    EXPECT_EQ(list->currentIndex().row(), 2);
    QWheelEvent up(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &up);
    QApplication::sendEvent(list->viewport(), &up);
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(f.selectedCode(), QStringLiteral("100000003"));

    // 修改 works on the clicked row, 删除 on the highlighted one.
    f.action(QStringLiteral("修改"))->trigger();
    // The editor opens on the clicked code, not on the highlighted row 0.
    EXPECT_EQ(f.editor()->editingCode(), QStringLiteral("100000003"));
    ASSERT_TRUE(f.editor());
    EXPECT_EQ(f.editor()->fields().text(QStringLiteral("qymc")), QStringLiteral("企业3"));
    f.editor()->close();
    // Declining the first confirmation keeps every row, and the question still names the
    // highlighted code 100000002.
    widgets::Messages::setNextAnswers({false});
    list->setCurrentIndex(list->model()->index(1, 0));
    f.action(QStringLiteral("删除"))->trigger();
    EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("编号为：100000002！")));
}

// With no rows, selectedCode is empty and both actions refuse with a single dialog each.
TEST_F(QueryTest, EmptyListRefusesChangeAndDelete) {
    EnterpriseQueryWindow f;
    EXPECT_EQ(f.selectedCode(), QString());
    f.action(QStringLiteral("修改"))->trigger();
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown().last().text, QStringLiteral("请选择需要修改的数据！"));
    EXPECT_EQ(widgets::Messages::shown().last().title, QStringLiteral("操作提示"));
    EXPECT_EQ(widgets::Messages::shown().last().icon, widgets::Messages::Icon::Critical);
    // The refused 修改 opens no editor.
    EXPECT_FALSE(f.editor());
    f.action(QStringLiteral("删除"))->trigger();
    EXPECT_EQ(widgets::Messages::shown().last().text, QStringLiteral("请选择要删除的记录！"));
    EXPECT_EQ(widgets::Messages::shown().last().icon, widgets::Messages::Icon::Warning);
}

TEST_F(QueryTest, DeleteAsksTwiceAndTakesEverythingBelow) {
    const QStringList gone = family(QStringLiteral("AAAAAAAAA"));
    const QStringList kept = family(QStringLiteral("BBBBBBBBB"));
    const int keptRows = familyRows(QStringLiteral("BBBBBBBBB"));
    EnterpriseQueryWindow f;
    const QString first =
        QStringLiteral("请确认是否删除企业信息和附带的库区、仓房、廒间、货位、油罐信息，编号为：AAAAAAAAA！");
    const QString second =
        QStringLiteral("请再次确认是否删除企业信息和附带的库区、仓房、廒间、货位、油罐信息，编号为：AAAAAAAAA！");
    // In round one, the first question is declined, so one dialog is shown. In round two, the
    // first is accepted and the second declined, so two are shown. Neither round removes a row or
    // a photo.
    for (const QList<bool>& answers : {QList<bool>{false}, QList<bool>{true, false}}) {
        widgets::Messages::clearShown();
        widgets::Messages::setNextAnswers(answers);
        f.action(QStringLiteral("删除"))->trigger();
        EXPECT_EQ(widgets::Messages::shown().size(), answers.size());
        EXPECT_EQ(widgets::Messages::shown().first().text, first);
        EXPECT_EQ(widgets::Messages::shown().first().title, QStringLiteral("操作提示"));
        EXPECT_EQ(familyRows(QStringLiteral("AAAAAAAAA")), 7);
        EXPECT_TRUE(photosExist(gone));
    }
    // The last dialog of round two is the second confirmation, which carries the same code.
    EXPECT_EQ(widgets::Messages::shown().last().text, second);

    // Two yeses remove all seven rows of AAAAAAAAA and its four photo files.
    widgets::Messages::setNextAnswers({true, true});
    f.action(QStringLiteral("删除"))->trigger();
    EXPECT_EQ(familyRows(QStringLiteral("AAAAAAAAA")), 0);
    for (QString p : gone)
        EXPECT_FALSE(QFile::exists(home.file(p.replace(QLatin1Char('\\'), QLatin1Char('/')))));
    // The other family keeps every row and photo.
    EXPECT_EQ(familyRows(QStringLiteral("BBBBBBBBB")), keptRows);
    EXPECT_TRUE(photosExist(kept));
    // The list refreshes after the delete and selects the only row left.
    EXPECT_EQ(listedCodes(f), QStringList{QStringLiteral("BBBBBBBBB")});
    EXPECT_EQ(f.selectedCode(), QStringLiteral("BBBBBBBBB"));
}

TEST_F(QueryTest, FailedDeleteLeavesEverythingInPlace) {
    const QStringList photos = family(QStringLiteral("AAAAAAAAA"));
    // Cargo positions are deleted late in the cascade; refusing them there
    // must not leave the enterprise half deleted.
    c.exec(QStringLiteral(
        "CREATE TRIGGER keep_huowei BEFORE DELETE ON tz_huowei BEGIN SELECT RAISE(ABORT, '货位被锁定'); END"));
    EnterpriseQueryWindow f;
    widgets::Messages::setNextAnswers({true, true});
    f.action(QStringLiteral("删除"))->trigger();
    // The failure appears as a critical dialog carrying the database message. Afterwards all 7
    // rows, all photos and the listed row are still there.
    EXPECT_EQ(widgets::Messages::shown().last().icon, widgets::Messages::Icon::Critical);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("货位被锁定")));
    EXPECT_EQ(familyRows(QStringLiteral("AAAAAAAAA")), 7);
    EXPECT_TRUE(photosExist(photos));
    EXPECT_EQ(f.list()->model()->rowCount(), 1);
}

TEST_F(QueryTest, EditorSavesAndClosesRefreshTheList) {
    EnterpriseQueryWindow f;
    f.action(QStringLiteral("添加"))->trigger();
    ASSERT_TRUE(f.editor());
    EXPECT_EQ(f.editor()->editingCode(), QString());
    EXPECT_EQ(f.editor()->fields().text(QStringLiteral("qymc")), QString());
    // The editor is not modal, so the query window stays usable while it is open.
    EXPECT_FALSE(f.editor()->isModal());
    // A row written behind the window's back is not listed until something triggers a refresh.
    enterprise(QStringLiteral("CCCCCCCCC"), QStringLiteral("别处写入"), QStringLiteral("110101"),
               QStringLiteral("北京市"));
    EXPECT_EQ(f.list()->model()->rowCount(), 0);
    // Emitting saved refreshes the list and selects the new row.
    emit f.editor()->saved();
    EXPECT_EQ(listedCodes(f), QStringList{QStringLiteral("CCCCCCCCC")});
    EXPECT_EQ(f.selectedCode(), QStringLiteral("CCCCCCCCC"));
    enterprise(QStringLiteral("DDDDDDDDD"), QStringLiteral("又一个"), QStringLiteral("120101"),
               QStringLiteral("天津市"));
    // Closing the editor refreshes the list as well, so DDDDDDDDD shows up and the count becomes
    // 2.
    f.editor()->close();
    EXPECT_EQ(f.list()->model()->rowCount(), 2);
}

TEST_F(QueryTest, ClosingClosesEveryConnection) {
    enterprise(QStringLiteral("AAAAAAAAA"), QStringLiteral("甲"), QStringLiteral("110101"), QStringLiteral("北京市"));
    EnterpriseQueryWindow f;
    f.show();
    // Running a query on c makes sure the fixture's connection is open, so more than one
    // connection is registered alongside the window's.
    c.scalar(QStringLiteral("SELECT 1"));
    ASSERT_GT(db::Registry::openCount(), 1);
    // 返回 hides the window and closes every registered connection, the fixture's included.
    f.action(QStringLiteral("返回"))->trigger();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(db::Registry::openCount(), 0);
}

// A second 修改 of the enterprise in an open editor, or a second 添加 while a
// new one is being entered, brings that window forward instead of a twin.
TEST_F(QueryTest, ASecondOpeningBringsTheOpenEditorForward) {
    for (int i = 1; i <= 2; ++i)
        enterprise(QStringLiteral("10000000%1").arg(i), QStringLiteral("企业%1").arg(i),
                   QStringLiteral("11010%1").arg(i), QStringLiteral("北京市"));
    EnterpriseQueryWindow f;
    // Counts EnterpriseEditor children of the window, which shows that the editors are parented to
    // it.
    auto editors = [&f] { return f.findChildren<entry::EnterpriseEditor*>().size(); };
    f.action(QStringLiteral("修改"))->trigger();
    entry::EnterpriseEditor* first = f.editor();
    ASSERT_TRUE(first);
    // 修改 on the code already being edited returns the same editor and creates no new child.
    f.action(QStringLiteral("修改"))->trigger();
    EXPECT_EQ(f.editor(), first);
    EXPECT_EQ(editors(), 1);

    // Clicking another row and choosing 修改 opens a second editor on 100000002.
    clickRow(f, 1);
    f.action(QStringLiteral("修改"))->trigger();
    EXPECT_NE(f.editor(), first);
    EXPECT_EQ(f.editor()->editingCode(), QStringLiteral("100000002"));
    EXPECT_EQ(editors(), 2);

    // The first 添加 opens an empty editor, and a second 添加 reuses it. That leaves 3 children: two
    // change editors and one add editor.
    f.action(QStringLiteral("添加"))->trigger();
    entry::EnterpriseEditor* added = f.editor();
    EXPECT_EQ(added->editingCode(), QString());
    f.action(QStringLiteral("添加"))->trigger();
    EXPECT_EQ(f.editor(), added);
    EXPECT_EQ(editors(), 3);
}

// The four filters no other test drives, each narrowing the list on its own,
// and Enter in a filter running the search as "查询" does.
TEST_F(QueryTest, CodeNatureAddressAndRelationFiltersAndEnter) {
    enterprise(QStringLiteral("100000001"), QStringLiteral("甲粮库"), QStringLiteral("110101"),
               QStringLiteral("北京市"));
    enterprise(QStringLiteral("200000002"), QStringLiteral("乙粮库"), QStringLiteral("110102"),
               QStringLiteral("北京市"), QStringLiteral("中央企业"));
    // 200000002 now differs from 100000001 in both qyxzmc (民营企业) and lsgx (中央企业 against the
    // default 地方企业).
    c.exec(QStringLiteral("UPDATE tz_qiye SET qyxzmc = '民营企业' WHERE qyzzjgdm = '200000002'"));
    EnterpriseQueryWindow f;
    ASSERT_EQ(f.list()->model()->rowCount(), 2);
    auto* code = f.findChild<QLineEdit*>(QStringLiteral("CodeFilter"));
    auto* address = f.findChild<QLineEdit*>(QStringLiteral("AddressFilter"));
    auto* nature = f.findChild<QComboBox*>(QStringLiteral("NatureFilter"));
    auto* relation = f.findChild<QComboBox*>(QStringLiteral("RelationFilter"));
    struct Case {
        QLineEdit* box;  // where Enter is pressed
        QString code, nature, address, relation;
        QStringList listed;
    };
    // Each case sets all four filters, and blank ones leave the list unnarrowed. Code 2000 and
    // address 地址1000 match parts of the value. The last case, code 1000 with 民营, matches no row,
    // so the filters combine with AND.
    const QList<Case> cases = {
        {code, QStringLiteral("2000"), {}, {}, {}, {QStringLiteral("200000002")}},
        {nature->lineEdit(), {}, QStringLiteral("民营"), {}, {}, {QStringLiteral("200000002")}},
        {address, {}, {}, QStringLiteral("地址1000"), {}, {QStringLiteral("100000001")}},
        {relation->lineEdit(), {}, {}, {}, QStringLiteral("地方"), {QStringLiteral("100000001")}},
        {code, QStringLiteral("1000"), QStringLiteral("民营"), {}, {}, {}},
    };
    for (const Case& k : cases) {
        code->setText(k.code);
        nature->setEditText(k.nature);
        address->setText(k.address);
        relation->setEditText(k.relation);
        // Return in the given box runs the search as the 查询 button does.
        QTest::keyClick(k.box, Qt::Key_Return);
        EXPECT_EQ(listedCodes(f), k.listed)
            << k.code.toStdString() << k.nature.toStdString() << k.address.toStdString() << k.relation.toStdString();
    }
}

// An editor is not modal: closing the query window must not take it, and
// the clerk's typing, with it.
TEST_F(QueryTest, ClosingTheQueryWindowLeavesAnOpenEditorWithItsTyping) {
    // A QPointer becomes null when its object is deleted, so the checks after delete f prove that
    // the editor outlived the window.
    QPointer<entry::EnterpriseEditor> editor;
    {
        QWidget owner;
        auto* f = new EnterpriseQueryWindow(&owner);
        f->show();
        f->action(QStringLiteral("添加"))->trigger();
        editor = f->editor();
        ASSERT_TRUE(editor);
        editor->fields().setText(QStringLiteral("qymc"), QStringLiteral("尚未保存的企业"));
        // The window is closed and then deleted before its owner goes out of scope.
        f->close();
        delete f;
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->fields().text(QStringLiteral("qymc")), QStringLiteral("尚未保存的企业"));
        // Its save still runs its checks and answers.
        widgets::Messages::clearShown();
        // No organization code was typed, so save stops at its own check and reports 请输入正确的组织机构代码.
        editor->save();
        EXPECT_EQ(lastMessage(), QStringLiteral("请输入正确的组织机构代码"));
        // The editor is closed before the scope ends.
        editor->close();
    }
}
