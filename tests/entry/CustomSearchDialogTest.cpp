/*
 * Tests the custom search dialog against a catalogue workbook that each SearchTest writes before
 * its body runs, so those cases start from the same five tz_qiye rows and one tz_kudian row.
 * Helpers find the dialog's controls by object name or radio text and drive them the way a user
 * would. state() snapshots which controls are enabled, so a test can follow the dialog from
 * picking an indicator, through adding a term, to choosing a connector. Other cases break the
 * database or the catalogue file and check the numeric value filter. Some connect the dialog to an
 * EnterpriseQueryWindow to see which enterprise rows a built condition leaves.
 */
#include <functional>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "entry/EnterpriseQueryWindow.h"
#include "entry/SearchCatalog.h"
#include "entry/CustomSearchDialog.h"
#include "tests/entry/EntryFixture.h"
#include "xlsx/Workbook.h"

using namespace entrytest;
using entry::CustomSearchDialog;

namespace {

// One catalogue row: the table column, the name shown in the list, and the flag cell. In the rows
// below, "1" marks a numeric indicator, "0" a text one, and a flag that is not a number ends the
// reading.
struct CatalogRow {
    const char* column;
    const char* name;
    const char* flag;
};

// Cells are written 1-based, so list row r goes to sheet row r + 1, columns 1 to 3. The first
// sheet, renamed tz_qiye, holds a column the table lacks (nosuch), a non-numeric flag on xxdz and
// one row after it (kqh), so both the skip rule and the stop rule show.
void writeCatalog(const QString& path) {
    xlsx::Workbook book = xlsx::Workbook::create();
    auto fill = [](xlsx::Worksheet& s, const QList<CatalogRow>& rows) {
        for (int r = 0; r < rows.size(); ++r) {
            s.setValue(r + 1, 1, QString::fromUtf8(rows[r].column));
            s.setValue(r + 1, 2, QString::fromUtf8(rows[r].name));
            s.setValue(r + 1, 3, QString::fromUtf8(rows[r].flag));
        }
    };
    xlsx::Worksheet& qiye = book.sheet(1);
    qiye.setName(QStringLiteral("tz_qiye"));
    fill(qiye, {{"qymc", "企业名称", "0"},
                {"cfzcr", "仓房总仓容", "1"},
                {"nosuch", "不存在的列", "1"},
                {"xxdz", "详细地址", "文字"},
                {"kqh", "库区数", "1"}});
    fill(book.addSheet(QStringLiteral("tz_kudian")), {{"kdmc", "库区名称", "0"}});
    book.saveAs(path);
}

class SearchTest : public EntryTest {
  protected:
    // Runs before every SearchTest body and overwrites the file the dialog reads, so a test that
    // deletes or corrupts it leaves the next test unaffected.
    SearchTest() { writeCatalog(entry::searchCatalogPath()); }

    QListWidget* list(CustomSearchDialog& f) { return f.findChild<QListWidget*>(QStringLiteral("ZBX")); }
    QLineEdit* value(CustomSearchDialog& f) { return f.findChild<QLineEdit*>(QStringLiteral("Val")); }
    QString sql(CustomSearchDialog& f) { return f.findChild<QPlainTextEdit*>(QStringLiteral("SQL"))->toPlainText(); }
    QPushButton* button(CustomSearchDialog& f, const char* name) {
        return f.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Returns nullptr when no radio button has that text; state() dereferences the result, so
    // every text it asks for must exist.
    QRadioButton* radio(CustomSearchDialog& f, const QString& text) {
        for (QRadioButton* b : f.findChildren<QRadioButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // ASSERT_EQ in a void helper only returns from the helper: if the name is missing or listed
    // twice, the test goes on with the old current item and fails later.
    void pick(CustomSearchDialog& f, const QString& name) {
        const auto items = list(f)->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        list(f)->setCurrentItem(items.first());
    }
    // Which controls are enabled: list, "=", value, add, and, or, ok.
    std::vector<bool> state(CustomSearchDialog& f) {
        return {list(f)->isEnabled(),
                radio(f, QStringLiteral("="))->isEnabled(),
                value(f)->isEnabled(),
                button(f, "AddButton")->isEnabled(),
                radio(f, QStringLiteral("并且"))->isEnabled(),
                radio(f, QStringLiteral("或者"))->isEnabled(),
                button(f, "OkButton")->isEnabled()};
    }
    // Plants a tz_qiye row whose xzqhdm is the first six characters of the code, e.g. 110101 for
    // 110101001.
    void enterprise(const QString& code, const QString& name, double capacity) {
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_qiye"),
                  {{QStringLiteral("qyzzjgdm"), code},
                   {QStringLiteral("qymc"), name},
                   {QStringLiteral("xzqhdm"), code.left(6)},
                   {QStringLiteral("cfzcr"), capacity}});
    }
};

}  // namespace

// Five tz_qiye rows give three entries. nosuch is skipped because tz_qiye has no such column.
// xxdz, with a non-numeric flag, is the last row read, and kqh after it is never reached. Entry 1
// (cfzcr, flag 1) is numeric; entry 2 (xxdz) is not.
TEST_F(SearchTest, CatalogueListsRealColumnsUntilAFlagIsNoNumber) {
    CustomSearchDialog f(QStringLiteral("tz_qiye"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("自定义查询"));
    ASSERT_EQ(list(f)->count(), 3);
    EXPECT_EQ(list(f)->item(0)->text(), QStringLiteral("企业名称"));
    EXPECT_EQ(list(f)->item(1)->text(), QStringLiteral("仓房总仓容"));
    // The row that ends the reading is still listed, as a text indicator.
    EXPECT_EQ(list(f)->item(2)->text(), QStringLiteral("详细地址"));
    EXPECT_FALSE(f.indicators().at(2).isNumeric());
    EXPECT_TRUE(f.indicators().at(1).isNumeric());

    // Each table reads only the sheet named after it, so tz_kudian lists its single row.
    CustomSearchDialog areas(QStringLiteral("tz_kudian"));
    ASSERT_EQ(list(areas)->count(), 1);
    EXPECT_EQ(list(areas)->item(0)->text(), QStringLiteral("库区名称"));
}

TEST_F(SearchTest, MissingOrBrokenCatalogueGivesAnEmptyList) {
    // Three ways to get nothing: no file, a file that cannot be read as a workbook, and a table
    // with no sheet of its name. Each still builds a dialog, with an empty list.
    QFile::remove(entry::searchCatalogPath());
    CustomSearchDialog missing(QStringLiteral("tz_qiye"));
    EXPECT_EQ(list(missing)->count(), 0);
    QFile broken(entry::searchCatalogPath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("PK\x03\x04 not really a workbook");
    broken.close();
    CustomSearchDialog unreadable(QStringLiteral("tz_qiye"));
    EXPECT_EQ(list(unreadable)->count(), 0);
    CustomSearchDialog noSheet(QStringLiteral("tz_cangfang"));
    EXPECT_EQ(list(noSheet)->count(), 0);
}

// A database that cannot answer is said so, not shown as a catalogue without
// entries; the window still opens, keeps what is typed and closes as usual.
struct BrokenDatabase {
    // why names the test instance and is what PrintTo prints; inMessage is text the error message
    // must contain.
    const char* why;
    // Damages the database before the dialog is built, using the fixture's connection and test
    // home.
    std::function<void(db::Connection&, testsupport::TestHome&)> breakIt;
    const char* inMessage;
};

// Lets gtest name a parameter by its why text instead of dumping its bytes.
void PrintTo(const BrokenDatabase& b, std::ostream* out) { *out << b.why; }

class SearchOnBrokenDatabaseTest : public SearchTest, public ::testing::WithParamInterface<BrokenDatabase> {};

TEST_P(SearchOnBrokenDatabaseTest, FailureIsShownAndTheWindowStaysUsable) {
    // Messages are cleared after the breaking step, so exactly one must come from building the
    // dialog and none from typing or cancelling afterwards.
    GetParam().breakIt(c, home);
    widgets::Messages::clearShown();
    CustomSearchDialog f(QStringLiteral("tz_qiye"));
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    const widgets::Messages::Shown shown = widgets::Messages::shown().first();
    EXPECT_EQ(shown.title, QStringLiteral("错误"));
    EXPECT_EQ(shown.icon, widgets::Messages::Icon::Critical);
    EXPECT_TRUE(shown.text.contains(QString::fromLatin1(GetParam().inMessage))) << shown.text.toStdString();
    EXPECT_EQ(list(f)->count(), 0);

    // Showing the dialog and typing into it checks it still takes input after the error; Cancel
    // then rejects it without another message.
    f.show();
    QTest::keyClicks(value(f), QStringLiteral("North"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(value(f)->text(), QStringLiteral("North"));
    button(f, "CancelButton")->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(widgets::Messages::shown().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SearchOnBrokenDatabaseTest,
    ::testing::Values(BrokenDatabase{"TableRenamed",
                                     [](db::Connection& c, testsupport::TestHome&) {
                                         // The table no longer exists under the name the dialog
                                         // asks for, so the error text is expected to contain
                                         // tz_qiye.
                                         c.exec(QStringLiteral("ALTER TABLE tz_qiye RENAME TO tz_qiye_old"));
                                     },
                                     "tz_qiye"},
                      BrokenDatabase{"WrongDatabaseKey",
                                     [](db::Connection&, testsupport::TestHome& home) {
                                         // Rewrites the configuration with a wrong database
                                         // password; the error is expected to name ccdata.db.
                                         home.reconfigure(QStringLiteral("[db]\npassword=wrong\n"));
                                     },
                                     "ccdata.db"}),
    [](const ::testing::TestParamInfo<BrokenDatabase>& p) { return std::string(p.param.why); });

// At first everything but the two connectors is enabled. After a term is added, the list,
// operators and Add are off, while the connectors, value and OK are on. After a connector is
// chosen, the list, operators and Add return and OK stays off until another term follows. The text
// only grows: the term "cfzcr >= 100 " ends in a space and the connector appends " or ", leaving
// two spaces before or.
TEST_F(SearchTest, BuildingAConditionWalksTheThreeStates) {
    CustomSearchDialog f(QStringLiteral("tz_qiye"));
    using S = std::vector<bool>;
    EXPECT_EQ(state(f), S({true, true, true, true, false, false, true}));
    EXPECT_TRUE(radio(f, QStringLiteral("="))->isChecked());
    EXPECT_EQ(sql(f), QString());

    // Add with nothing picked is refused with an information message, and the text stays empty.
    button(f, "AddButton")->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("请选择指标项！"));
    EXPECT_EQ(widgets::Messages::shown().last().title, QStringLiteral("提示消息"));
    EXPECT_EQ(widgets::Messages::shown().last().icon, widgets::Messages::Icon::Information);

    pick(f, QStringLiteral("仓房总仓容"));
    // A value of blanks only counts as no value.
    value(f)->setText(QStringLiteral("  "));
    button(f, "AddButton")->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入条件！"));
    value(f)->setText(QStringLiteral("100"));
    radio(f, QStringLiteral(">="))->click();
    button(f, "AddButton")->click();
    EXPECT_EQ(sql(f), QStringLiteral("cfzcr >= 100 "));
    EXPECT_EQ(state(f), S({false, false, true, false, true, true, true}));
    EXPECT_FALSE(radio(f, QStringLiteral("并且"))->isChecked());
    EXPECT_FALSE(radio(f, QStringLiteral("或者"))->isChecked());

    // Clicking a connector appends it at once. Neither connector stays checked once the next term
    // is added.
    radio(f, QStringLiteral("或者"))->click();
    EXPECT_EQ(sql(f), QStringLiteral("cfzcr >= 100  or "));
    EXPECT_EQ(state(f), S({true, true, true, true, false, false, false}));

    // A text indicator leaves no operator to choose and empties the value.
    value(f)->setText(QStringLiteral("x"));
    pick(f, QStringLiteral("企业名称"));
    EXPECT_EQ(value(f)->text(), QString());
    EXPECT_FALSE(radio(f, QStringLiteral("<"))->isEnabled());
    value(f)->setText(QStringLiteral("粮"));
    // A text indicator becomes a like term, with the value wrapped in %…% inside double quotes.
    button(f, "AddButton")->click();
    EXPECT_EQ(sql(f), QStringLiteral("cfzcr >= 100  or qymc like \"%粮%\" "));
    EXPECT_EQ(state(f), S({false, false, true, false, true, true, true}));
    EXPECT_FALSE(radio(f, QStringLiteral("或者"))->isChecked());
}

// The numeric filter drops letters, the minus sign and a second point, and takes at most two
// digits after the point. Of "1a2-.3.45" only 1, 2, the first point, 3 and 4 remain, giving 12.34.
// A text indicator lifts the filter, so quotes and percent signs go through.
TEST_F(SearchTest, NumericValueTakesDigitsAndTwoDecimals) {
    CustomSearchDialog f(QStringLiteral("tz_qiye"));
    pick(f, QStringLiteral("仓房总仓容"));
    QTest::keyClicks(value(f), QStringLiteral("1a2-.3.45"));
    EXPECT_EQ(value(f)->text(), QStringLiteral("12.34"));
    QTest::keyClick(value(f), Qt::Key_Backspace);
    EXPECT_EQ(value(f)->text(), QStringLiteral("12.3"));
    pick(f, QStringLiteral("企业名称"));
    QTest::keyClicks(value(f), QStringLiteral("a.b.c\"%"));
    EXPECT_EQ(value(f)->text(), QStringLiteral("a.b.c\"%"));
}

// With no term built, OK still accepts the dialog but emits no conditionChosen. With one term, the
// signal carries a SearchCondition whose text equals what the SQL box showed.
TEST_F(SearchTest, ConfirmHandsOverTheConditionOnlyWhenThereIsOne) {
    {
        CustomSearchDialog f(QStringLiteral("tz_qiye"));
        QSignalSpy chosen(&f, &CustomSearchDialog::conditionChosen);
        button(f, "OkButton")->click();
        EXPECT_EQ(chosen.count(), 0);
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    CustomSearchDialog f(QStringLiteral("tz_qiye"));
    QSignalSpy chosen(&f, &CustomSearchDialog::conditionChosen);
    pick(f, QStringLiteral("企业名称"));
    value(f)->setText(QStringLiteral("粮"));
    button(f, "AddButton")->click();
    button(f, "OkButton")->click();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().value<entry::SearchCondition>().text(), QStringLiteral("qymc like \"%粮%\" "));
}

// Rows have cfzcr 5000, 800 and 2000. cfzcr > 1000 and name like 粮 keeps only 110101001: 110103003
// passes the first part but not the second. cfzcr <= 800 or name like 油脂 keeps 110102002 by its
// 800 and 110103003 by its name.
TEST_F(SearchTest, ConditionNarrowsTheEnterpriseList) {
    enterprise(QStringLiteral("110101001"), QStringLiteral("北方粮库"), 5000);
    enterprise(QStringLiteral("110102002"), QStringLiteral("南方粮库"), 800);
    enterprise(QStringLiteral("110103003"), QStringLiteral("油脂公司"), 2000);
    entry::EnterpriseQueryWindow query;
    // Opens a dialog whose signal feeds applyCondition on the same window, lets build act on it,
    // clicks OK and returns the codes in column 0. The window and its list carry over from one run
    // to the next.
    auto run = [&](const std::function<void(CustomSearchDialog&)>& build) {
        CustomSearchDialog f(QStringLiteral("tz_qiye"), &query);
        QObject::connect(&f, &CustomSearchDialog::conditionChosen, &query,
                         &entry::EnterpriseQueryWindow::applyCondition);
        build(f);
        button(f, "OkButton")->click();
        QStringList codes;
        for (int r = 0; r < query.list()->model()->rowCount(); ++r)
            codes << query.list()->model()->index(r, 0).data().toString();
        return codes;
    };
    EXPECT_EQ(run([&](CustomSearchDialog& f) {
                  pick(f, QStringLiteral("仓房总仓容"));
                  radio(f, QStringLiteral(">"))->click();
                  value(f)->setText(QStringLiteral("1000"));
                  button(f, "AddButton")->click();
                  radio(f, QStringLiteral("并且"))->click();
                  pick(f, QStringLiteral("企业名称"));
                  value(f)->setText(QStringLiteral("粮"));
                  button(f, "AddButton")->click();
              }),
              QStringList{QStringLiteral("110101001")});
    // applyCondition also makes the one remaining row the selected enterprise.
    EXPECT_EQ(query.selectedCode(), QStringLiteral("110101001"));
    EXPECT_EQ(run([&](CustomSearchDialog& f) {
                  pick(f, QStringLiteral("仓房总仓容"));
                  radio(f, QStringLiteral("<="))->click();
                  value(f)->setText(QStringLiteral("800"));
                  button(f, "AddButton")->click();
                  radio(f, QStringLiteral("或者"))->click();
                  pick(f, QStringLiteral("企业名称"));
                  value(f)->setText(QStringLiteral("油脂"));
                  button(f, "AddButton")->click();
              }),
              QStringList({QStringLiteral("110102002"), QStringLiteral("110103003")}));
    // A typed value is only ever a value: it cannot widen the search.
    EXPECT_EQ(run([&](CustomSearchDialog& f) {
                  pick(f, QStringLiteral("企业名称"));
                  value(f)->setText(QStringLiteral("x\" or 1=1 or qymc like \""));
                  button(f, "AddButton")->click();
                  // The SQL box shows the typed quotes as they are, yet the run must return no
                  // rows, so the applied condition has to match the whole typed text as one value.
                  // The empty run after it expects no rows only because it leaves this empty
                  // result in place.
                  EXPECT_EQ(sql(f), QStringLiteral("qymc like \"%x\" or 1=1 or qymc like \"%\" "));
              }),
              QStringList());
    // An empty condition leaves the list as it is.
    EXPECT_EQ(run([](CustomSearchDialog&) {}), QStringList());
}

// A SearchCondition built by hand with a column name tz_qiye lacks is refused with a critical
// message, and the list keeps its one row.
TEST_F(SearchTest, ConditionOnAColumnTheTableLacksIsRefused) {
    enterprise(QStringLiteral("110101001"), QStringLiteral("北方粮库"), 5000);
    entry::EnterpriseQueryWindow query;
    entry::SearchCondition forged;
    forged.addText(QStringLiteral("qymc) OR (1"), QStringLiteral("x"));
    query.applyCondition(forged);
    EXPECT_EQ(widgets::Messages::shown().last().icon, widgets::Messages::Icon::Critical);
    EXPECT_EQ(query.list()->model()->rowCount(), 1);
}

// The catalogue the build delivers: every indicator offered is a real column
// of its table, so a search never ends in an error.
TEST_F(EntryTest, DeliveredCatalogueOffersRealColumns) {
    // The plain EntryTest fixture does not run writeCatalog, so this reads the catalogue already
    // at searchCatalogPath(). Each table must offer more than ten indicators, and the dialog must
    // list exactly as many as loadSearchCatalog returns.
    for (const char* table : {"tz_qiye", "tz_kudian"}) {
        QString error;
        const QList<entry::Indicator> indicators =
            entry::loadSearchCatalog(entry::searchCatalogPath(), QString::fromLatin1(table), &error);
        EXPECT_GT(indicators.size(), 10) << table << " " << error.toStdString();
        CustomSearchDialog f{QString::fromLatin1(table)};
        EXPECT_EQ(f.findChild<QListWidget*>(QStringLiteral("ZBX"))->count(), indicators.size()) << table;
    }
}

// The mouse makes a row current before it selects it: a clicked numeric
// indicator must offer every operator, as one chosen with the arrow keys does.
TEST_F(SearchTest, ClickingANumericIndicatorOffersEveryOperator) {
    CustomSearchDialog f(QStringLiteral("tz_qiye"));
    f.show();
    QListWidget* l = list(f);
    const auto items = l->findItems(QStringLiteral("仓房总仓容"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // Clicks the item's centre in the viewport instead of setting the current item directly, so
    // the order of events a mouse produces is what gets tested.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(items.first()).center());
    ASSERT_EQ(l->currentItem(), items.first());
    for (const char* op : {">", "<", ">=", "<="})
        EXPECT_TRUE(radio(f, QString::fromLatin1(op))->isEnabled()) << op;

    const auto text = l->findItems(QStringLiteral("企业名称"), Qt::MatchExactly);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(text.first()).center());
    // Clicking a text indicator afterwards turns the ordering operators off again.
    EXPECT_FALSE(radio(f, QStringLiteral(">"))->isEnabled());
}
