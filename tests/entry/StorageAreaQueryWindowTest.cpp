/*
 * Tests the storage area query window against a fixture database: its listing, its filters and
 * custom search, its guarded deletion, and how it opens and refreshes after the editor.
 * StorageAreaQueryTest stores the enterprise when it is built, so every test starts with that
 * parent row. Its helpers read one column of the list's model, build a storage area with child
 * rows and photo files, count rows across five tables, and check whether photo files exist. Each
 * test seeds rows before it constructs the window. Deletion tests queue the answers to the two
 * confirmation questions through widgets::Messages before triggering the action.
 */
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "entry/StorageAreaQueryWindow.h"
#include "entry/SearchCondition.h"
#include "tests/entry/StorageAreaFixture.h"

using namespace kdtest;
using entry::StorageAreaQueryWindow;

namespace {

using Icon = widgets::Messages::Icon;

class StorageAreaQueryTest : public StorageAreaTest {
  public:
    // Storing the enterprise first gives every test the tz_qiye row whose totals the deletion
    // tests read back later.
    StorageAreaQueryTest() { storeEnterprise(); }

    // Reads the text of every model row in one column. Column 2 is where the tests find the codes
    // they stored, and column 1 holds the enterprise code.
    static QStringList listed(const StorageAreaQueryWindow& f, int column = 2) {
        QStringList out;
        for (int r = 0; r < f.list()->model()->rowCount(); ++r)
            out << f.list()->model()->index(r, column).data().toString();
        return out;
    }
    // A storage area with a warehouse, a bay, a cargo position and a tank,
    // each with its photo.
    QStringList family(const QString& kdbm) {
        // Three photo files are stored with the suffixes _n, _f and _y. The entrance photo goes
        // into the area's kdqmpath, the warehouse photo into tz_cangfang, and the tank photo into
        // tz_youguan.
        const QString entrance = storedPhoto(kdbm + QStringLiteral("_n.jpg"), "door");
        const QString warehouse = storedPhoto(kdbm + QStringLiteral("_f.jpg"), "warehouse");
        const QString tank = storedPhoto(kdbm + QStringLiteral("_y.jpg"), "tank");
        // Each family sets cfzcr to 1000, so after 001 is deleted the enterprise total recomputed
        // from the one remaining family is 1000.
        storeArea(kdbm, {{QStringLiteral("kdqmpath"), entrance}, {QStringLiteral("cfzcr"), 1000}});
        storeWarehouse(kdbm, QStringLiteral("001"), 1000, warehouse);
        // These rows are planted raw without photos. They share cfbm 001 and ajbh 001 with the
        // warehouse, so each kdbm ends up with one row in each of the five tables that rowsOf
        // counts.
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_aojian"),
                  {{QStringLiteral("qyzzjgdm"), kEnterprise},
                   {QStringLiteral("kdbm"), kdbm},
                   {QStringLiteral("cfbm"), QStringLiteral("001")},
                   {QStringLiteral("ajbh"), QStringLiteral("001")}});
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_huowei"),
                  {{QStringLiteral("qyzzjgdm"), kEnterprise},
                   {QStringLiteral("kdbm"), kdbm},
                   {QStringLiteral("cfbm"), QStringLiteral("001")},
                   {QStringLiteral("ajbh"), QStringLiteral("001")},
                   {QStringLiteral("hwbh"), QStringLiteral("01")}});
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_youguan"),
                  {{QStringLiteral("qyzzjgdm"), kEnterprise},
                   {QStringLiteral("kdbm"), kdbm},
                   {QStringLiteral("ygbm"), QStringLiteral("001")},
                   {QStringLiteral("ygzppath"), tank}});
        // The list holds the photo path read back from kdsypath, then the entrance, warehouse and
        // tank paths. allExist and noneExist test these files.
        return {storedValue(QStringLiteral("tz_kudian"), QStringLiteral("kdsypath"), kdbm).toString(), entrance,
                warehouse, tank};
    }
    // Gives 5 for a whole family and 0 once a delete has removed it. Only rows of kEnterprise are
    // counted.
    int rowsOf(const QString& kdbm) {
        int n = 0;
        // The table name is formatted into the SQL because it can't be a bound parameter; the
        // enterprise and kdbm are bound.
        for (const char* table : {"tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"})
            n += c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE qyzzjgdm = ? AND kdbm = ?")
                              .arg(QLatin1String(table)),
                          {kEnterprise, kdbm})
                     .toInt();
        return n;
    }
    // Stops at the first missing file; an empty list counts as all present.
    bool allExist(const QStringList& stored) {
        for (const QString& s : stored)
            if (!QFile::exists(fileOf(s)))
                return false;
        return true;
    }
    // Stops at the first file still on disk; an empty list counts as none present.
    bool noneExist(const QStringList& stored) {
        for (const QString& s : stored)
            if (QFile::exists(fileOf(s)))
                return false;
        return true;
    }
};

class SummaryStorageAreaQueryTest : public StorageAreaQueryTest {
  public:
    // With version=1 in the home configuration the custom search button is visible (checked in the
    // custom search test). Under the base fixture it stays hidden.
    SummaryStorageAreaQueryTest() { home.reconfigure(QStringLiteral("[sys]\nversion=1\n")); }
};

TEST_F(StorageAreaQueryTest, ListsOnlyThisEnterpriseInOrder) {
    // 002 is stored before 001 and 009 belongs to kOther. The list must still be exactly 001, 002,
    // in code order, with the first row selected.
    storeArea(QStringLiteral("002"));
    storeArea(QStringLiteral("001"));
    storeArea(QStringLiteral("009"), {}, kOther);
    StorageAreaQueryWindow f(kEnterprise);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("库区信息查询"));
    EXPECT_EQ(listed(f), QStringList({QStringLiteral("001"), QStringLiteral("002")}));
    EXPECT_EQ(f.selectedCode(), QStringLiteral("001"));
    const QStringList headings = {QStringLiteral("库区名称"),       QStringLiteral("组织机构代码"),
                                  QStringLiteral("库区编码"),       QStringLiteral("详细地址"),
                                  QStringLiteral("库区平面示意图"), QStringLiteral("主要出入口照片")};
    // Column widths in pixels, matched to the headings by index.
    const int widths[] = {200, 100, 100, 150, 150, 150};
    for (int col = 0; col < headings.size(); ++col) {
        EXPECT_EQ(f.list()->model()->headerData(col, Qt::Horizontal).toString(), headings[col]);
        EXPECT_EQ(f.list()->columnWidth(col), widths[col]);
    }
    // isVisibleTo(&f) checks visibility relative to the window without showing it.
    EXPECT_FALSE(f.customButton()->isVisibleTo(&f));
}

TEST_F(StorageAreaQueryTest, FiltersMatchTextAndPhotos) {
    // The three areas differ in kdqmpath: NULL, an empty string and a path. Only 002 carries a
    // name.
    storeArea(QStringLiteral("001"), {{QStringLiteral("kdqmpath"), QVariant()}});
    storeArea(QStringLiteral("002"),
              {{QStringLiteral("kdqmpath"), QString()}, {QStringLiteral("kdmc"), QStringLiteral("北库")}});
    storeArea(QStringLiteral("003"), {{QStringLiteral("kdqmpath"), QStringLiteral("upload\\images\\x_n.jpg")}});
    StorageAreaQueryWindow f(kEnterprise);
    // Filters combine. In the case "code and photo", 00 matches all three codes and the photo
    // choice keeps only 001 and 002. The quote case shows that text in the code box is matched
    // literally, so it finds nothing.
    const struct {
        const char* name;
        QString code, title, entrance;
        QStringList expected;
    } cases[] = {
        {"nothing", {}, {}, {}, {"001", "002", "003"}},
        {"uploaded", {}, {}, QStringLiteral("已上传"), {"003"}},
        {"not uploaded takes NULL and ''", {}, {}, QStringLiteral("未上传"), {"001", "002"}},
        {"name", {}, QStringLiteral("北"), {}, {"002"}},
        {"code and photo", QStringLiteral("00"), {}, QStringLiteral("未上传"), {"001", "002"}},
        {"quote in a box is a value", QStringLiteral("\" or \"\"=\""), {}, {}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        f.codeFilter()->setText(k.code);
        f.nameFilter()->setText(k.title);
        f.entranceFilter()->setCurrentText(k.entrance);
        // Enter in a filter box runs the query.
        QTest::keyClick(f.codeFilter(), Qt::Key_Return);
        EXPECT_EQ(listed(f), k.expected);
    }
    // With every other filter reset, choosing the not-uploaded plan photo is expected to list
    // nothing, and an empty list leaves no selected code.
    f.codeFilter()->clear();
    f.nameFilter()->clear();
    f.entranceFilter()->setCurrentIndex(0);
    f.planFilter()->setCurrentText(QStringLiteral("未上传"));
    f.search();
    EXPECT_EQ(listed(f), QStringList());
    EXPECT_EQ(f.selectedCode(), QString());
}

TEST_F(SummaryStorageAreaQueryTest, CustomSearchStaysWithinTheEnterprise) {
    // No stored name holds both search texts, so getting 001 back shows the condition matched
    // either term. The other matching names, one with a quote, belong to kOther and must stay out.
    storeArea(QStringLiteral("001"), {{QStringLiteral("kdmc"), QStringLiteral("东库")}});
    storeArea(QStringLiteral("002"), {{QStringLiteral("kdmc"), QStringLiteral("西库")}});
    storeArea(QStringLiteral("001"), {{QStringLiteral("kdmc"), QStringLiteral("东库")}}, kOther);
    storeArea(QStringLiteral("003"), {{QStringLiteral("kdmc"), QStringLiteral("南\"库")}}, kOther);
    StorageAreaQueryWindow f(kEnterprise);
    EXPECT_TRUE(f.customButton()->isVisibleTo(&f));
    entry::SearchCondition condition;
    condition.addText(QStringLiteral("kdmc"), QStringLiteral("东"));
    condition.addConnector(false);
    condition.addText(QStringLiteral("kdmc"), QStringLiteral("南\""));
    f.applyCondition(condition);
    EXPECT_EQ(listed(f), QStringList{QStringLiteral("001")});
    // The enterprise column confirms that the 001 found is this enterprise's and not kOther's.
    EXPECT_EQ(listed(f, 1), QStringList{kEnterprise});
    // An empty condition leaves the list as it is.
    f.applyCondition(entry::SearchCondition());
    EXPECT_EQ(listed(f), QStringList{QStringLiteral("001")});
}

TEST_F(StorageAreaQueryTest, NothingSelectedOrNoEnterprise) {
    // No areas are stored, so nothing is selected. Edit answers with a critical message and delete
    // with a warning.
    StorageAreaQueryWindow f(kEnterprise);
    f.action(QStringLiteral("修改"))->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("请选择已有库区！"));
    EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Critical);
    f.action(QStringLiteral("删除"))->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("请选择要删除的记录！"));
    EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Warning);
    // A window with an empty enterprise code refuses add and opens no editor.
    StorageAreaQueryWindow none{QString()};
    none.action(QStringLiteral("添加"))->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("企业信息为空，请先添加企业信息或选择已有企业！"));
    EXPECT_EQ(none.editor(), nullptr);
}

TEST_F(StorageAreaQueryTest, DeleteAsksTwiceAndTakesEverythingBelow) {
    const QStringList photos1 = family(QStringLiteral("001"));
    const QStringList photos2 = family(QStringLiteral("002"));
    StorageAreaQueryWindow f(kEnterprise);
    QSignalSpy totals(&f, &StorageAreaQueryWindow::totalsChanged);
    // The first pass declines the first question. The second pass accepts it and declines the
    // second. Neither pass may remove rows or photos.
    for (const QList<bool>& answers : {QList<bool>{false}, QList<bool>{true, false}}) {
        // Clearing first makes lastMessage refer to this attempt only.
        widgets::Messages::clearShown();
        widgets::Messages::setNextAnswers(answers);
        f.action(QStringLiteral("删除"))->trigger();
        EXPECT_EQ(rowsOf(QStringLiteral("001")), 5);
        EXPECT_TRUE(allExist(photos1));
    }
    // After the second pass the last message shown is the second confirmation, naming area 001.
    EXPECT_EQ(lastMessage(),
              QStringLiteral("请再次确认是是否删除该库区信息及其附带的油罐、仓房、廒间、货位信息，编号为：001！"));
    // Two yes answers delete all five rows and every photo of 001 while 002 is untouched. The
    // enterprise totals are recomputed from 002 alone: cfzcr 1000 and kqh 1.
    widgets::Messages::setNextAnswers({true, true});
    f.action(QStringLiteral("删除"))->trigger();
    EXPECT_EQ(rowsOf(QStringLiteral("001")), 0);
    EXPECT_TRUE(noneExist(photos1));
    EXPECT_EQ(rowsOf(QStringLiteral("002")), 5);
    EXPECT_TRUE(allExist(photos2));
    EXPECT_EQ(listed(f), QStringList{QStringLiteral("002")});
    EXPECT_EQ(storedValue(QStringLiteral("tz_qiye"), QStringLiteral("cfzcr")).toDouble(), 1000);
    EXPECT_EQ(storedValue(QStringLiteral("tz_qiye"), QStringLiteral("kqh")).toInt(), 1);
    EXPECT_GE(totals.count(), 1);

    // Without storage areas the enterprise has no totals left.
    widgets::Messages::setNextAnswers({true, true});
    // 002 is now the only row, so it is the one deleted. With no areas left the four enterprise
    // total columns become NULL.
    f.action(QStringLiteral("删除"))->trigger();
    EXPECT_EQ(listed(f), QStringList());
    for (const char* column : {"cfzcr", "kqh", "zdmj", "synx"})
        EXPECT_TRUE(storedValue(QStringLiteral("tz_qiye"), QString::fromLatin1(column)).isNull()) << column;
}

TEST_F(StorageAreaQueryTest, FailedDeleteLosesNothing) {
    const QStringList photos = family(QStringLiteral("001"));
    // Tanks go last; refusing them must not leave the storage area half deleted.
    c.exec(QStringLiteral(
        "CREATE TRIGGER keep_youguan BEFORE DELETE ON tz_youguan BEGIN SELECT RAISE(ABORT, '油罐被锁定'); END"));
    StorageAreaQueryWindow f(kEnterprise);
    widgets::Messages::setNextAnswers({true, true});
    f.action(QStringLiteral("删除"))->trigger();
    // The database's abort text reaches the user in a critical message.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("油罐被锁定")));
    EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Critical);
    // All five rows and the photos survive, and cfzcr stays at 999 rather than a recomputed total.
    // The area also stays listed.
    EXPECT_EQ(rowsOf(QStringLiteral("001")), 5);
    EXPECT_TRUE(allExist(photos));
    EXPECT_EQ(storedValue(QStringLiteral("tz_qiye"), QStringLiteral("cfzcr")).toDouble(), 999);
    EXPECT_EQ(listed(f), QStringList{QStringLiteral("001")});
}

TEST_F(StorageAreaQueryTest, EditorOpensOnTheSelectedAreaAndRefreshesOnClose) {
    storeArea(QStringLiteral("001"));
    storeArea(QStringLiteral("002"), {{QStringLiteral("kdmc"), QStringLiteral("西库区")}});
    StorageAreaQueryWindow f(kEnterprise);
    QSignalSpy totals(&f, &StorageAreaQueryWindow::totalsChanged);
    QSignalSpy opened(&f, &StorageAreaQueryWindow::editorOpened);
    QTableView* list = f.list();
    // The window must be shown and exposed so visualRect gives real geometry for the mouse clicks.
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QRect cell = list->visualRect(list->model()->index(1, 0));
    // Clicking row 1 selects 002. Double-clicking the same cell opens the editor on that area,
    // emitting editorOpened once.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(f.selectedCode(), QStringLiteral("002"));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_NE(f.editor(), nullptr);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(f.editor()->windowTitle(), QStringLiteral("库区信息维护"));
    EXPECT_EQ(f.editor()->editingCode(), QStringLiteral("002"));
    EXPECT_EQ(f.editor()->fields().text(QStringLiteral("kdmc")), QStringLiteral("西库区"));
    EXPECT_EQ(f.editor()->fields().text(QStringLiteral("qyzzjgdm")), kEnterprise);
    // This change is made behind the window. Closing the editor must reload the list, so row 0
    // shows the new name, and must emit totalsChanged once.
    c.exec(QStringLiteral("UPDATE tz_kudian SET kdmc = '改了' WHERE kdbm = '001'"));
    f.editor()->close();
    EXPECT_EQ(totals.count(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("改了"));

    // Add opens an editor with no code but with the enterprise code already filled in.
    f.action(QStringLiteral("添加"))->trigger();
    ASSERT_NE(f.editor(), nullptr);
    EXPECT_EQ(f.editor()->editingCode(), QString());
    EXPECT_EQ(f.editor()->fields().text(QStringLiteral("qyzzjgdm")), kEnterprise);
    f.editor()->close();

    // The return action closes the window itself, which emits finished once.
    QSignalSpy closed(&f, &QDialog::finished);
    f.action(QStringLiteral("返回"))->trigger();
    EXPECT_EQ(closed.count(), 1);
}

}  // namespace
