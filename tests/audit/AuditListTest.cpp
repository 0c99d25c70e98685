// The audit at the size a first round of collection gives it: a list of
// many findings sorted and filtered, a workbook split over sheets, one
// enterprise audited again when its editor closes, and an audit stopped
// half-way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <random>

#include "PlantedSurvey.h"
#include "PlantedWindowTest.h"
#include "audit/Audit.h"
#include "audit/AuditOutput.h"
#include "audit/AuditSession.h"
#include "audit/FindingStore.h"
#include "audit/Rules.h"
#include "audit/window/AuditWindow.h"
#include "audit/window/FindingsModel.h"
#include "support/TestHome.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"
#include "xlsx/Packager.h"
#include "xlsx/PrintLayout.h"
#include "xlsx/Workbook.h"

namespace {

using namespace audittest;

// Shares the planted database and the window setup of PlantedWindowTest, so each test below starts
// from the same planted survey.
class AuditListTest : public audittest::PlantedWindowTest {};

// Counts only the rows the current filter lets through, reading each one by its shown position. It
// returns 0 when nothing matches, so a finding that was removed counts as zero and is not reported
// as an error.
int countOf(const audit::FindingsModel& model, const QString& rule, const QString& code) {
    int n = 0;
    for (qsizetype r = 0; r < model.shownCount(); ++r) {
        const audit::Finding f = model.finding(int(r));
        n += f.rule == rule && f.qyzzjgdm == code ? 1 : 0;
    }
    return n;
}

// --- a list of many findings ----------------------------------------------

struct Made {
    // The store the model reads, held by shared pointer because the model keeps it through
    // setStore.
    std::shared_ptr<audit::FindingStore> store;
    // The same findings built again as plain Finding values, in the order they were added, so the
    // filter counts can be checked against std::count_if without going through the store.
    audit::Findings all;  // as made, for counting by hand
};

// Findings over many enterprises, regions, tables, keys and messages, with
// codes drawn so that their order differs from the order found.
Made manyFindings(int n) {
    // The fixed seed 7 makes every call produce the same sequence. So the first finding of
    // manyFindings(1) is also the first finding of manyFindings(20000), which the re-audit test
    // relies on.
    Made m{std::make_shared<audit::FindingStore>(), {}};
    std::mt19937 random(7);
    const QStringList tables{"tz_qiye", "tz_kudian", "tz_cangfang", "tz_youguan"};
    const QStringList columns{"qymc", "xxdz", "cfmc", "jsnd", "ygmc", ""};
    for (int i = 0; i < n; ++i) {
        // With 3000 enterprises and far more findings, each enterprise gets many findings, spread
        // over different rules and tables.
        const int e = int(random() % 3000);
        // Region 6 has no name and no code, so it is the unknown region. For the others the code
        // is 460000 - region * 10000: region 0 gets 460000 and region 5 gets 410000. Sorting by
        // code therefore lists 地区5 first.
        const int region = e % 7;  // region codes in the reverse order of their names
        // The name uses 2999 - e, so sorting by name runs opposite to e. For example, e = 0 gives
        // 粮库2999.
        const audit::ScopedEnterprise enterprise{QStringLiteral("粮库%1").arg(2999 - e),
                                                 region == 6 ? QString() : QStringLiteral("地区%1").arg(region),
                                                 region == 6 ? QString() : QString::number(460000 - region * 10000)};
        // The table index also sets the key length, min(t, 2): tz_qiye gets no key, tz_kudian gets
        // one part, and the other two tables get two parts. Each part is a zero-padded number from
        // 001 to 012.
        const int t = int(random() % tables.size());
        QStringList key;
        for (int k = 0; k < t && k < 2; ++k)
            key << QStringLiteral("%1").arg(random() % 12 + 1, 3, 10, QLatin1Char('0'));
        // The empty entry in columns yields findings that name no field.
        const QString column = columns[int(random() % columns.size())];
        const int rule = int(random() % audit::auditRules().size());
        const QString message = QStringLiteral("说明%1").arg(random() % 500);
        // For example, e = 1 gives Q00001919 and e = 2 gives Q00000838. Sorting by code therefore
        // does not follow e, and also does not follow the order the findings were found in.
        const QString code = QStringLiteral("Q%1").arg((e * 7919) % 3000, 8, 10, QLatin1Char('0'));
        // The store receives the rule as an index, while the copy in all stores the rule's id and
        // severity looked up from auditRules().
        m.store->add(rule, code, &enterprise, tables[t], key, column, message);
        m.all << audit::Finding{audit::auditRules()[rule].id,
                                audit::auditRules()[rule].severity,
                                code,
                                enterprise.name,
                                enterprise.region,
                                tables[t],
                                key,
                                column,
                                message};
    }
    return m;
}

TEST(AuditList, SortsByEveryColumnAndFiltersAsCountedByHand) {
    // 200000 findings is far more than one fetch batch, so the model must page its rows. Sorting
    // has to work on the whole store, not only on the rows already fetched.
    const Made m = manyFindings(200000);
    audit::FindingsModel model;
    model.setStore(m.store);
    model.refresh();
    ASSERT_EQ(model.shownCount(), 200000);
    // Right after refresh, shownCount holds the full filtered total while rowCount only covers the
    // first batch. This holds as long as kFetchBatch is below 200000.
    EXPECT_EQ(model.rowCount(), audit::FindingsModel::kFetchBatch);  // the view fetches the rest as it scrolls
    // Fetching every batch lets rowCount reach shownCount, which the later checks on rowCount
    // depend on.
    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 200000);

    // Rebuilds the code the region was given from the digit at the end of its name. The unnamed
    // region maps to 999999, so in ascending order it sorts after 460000.
    const auto regionCode = [&m](const QString& name) {
        return name.isEmpty() ? QStringLiteral("999999") : QString::number(460000 - name.right(1).toInt() * 10000);
    };
    // For example, "R06" becomes 6. Comparing the number rather than the text keeps R10 after R09.
    const auto ruleIndex = [](const QString& id) { return id.mid(1).toInt(); };
    struct Case {
        int column;
        // Each comparison uses <=, so neighbouring rows with equal keys pass. Only a strict
        // inversion fails.
        std::function<bool(const audit::Finding&, const audit::Finding&)> inOrder;  // a before b allowed
    };
    // The first element is the caption of a bare finding that has only its table set, which gives
    // the table's own caption. The second is the key parts joined with 0x1f, a character that does
    // not appear in the key parts, so two different keys cannot join into the same text.
    const auto recordKey = [](const audit::Finding& f) {
        return std::make_tuple(audit::recordCaption({"", {}, "", "", "", f.table, {}, "", ""}), f.key.join(QChar(0x1f)),
                               audit::recordCaption(f));
    };
    const QList<Case> cases{
        {audit::FindingsModel::SeverityColumn, [](auto& a, auto& b) { return int(a.severity) <= int(b.severity); }},
        {audit::FindingsModel::RuleColumn, [&](auto& a, auto& b) { return ruleIndex(a.rule) <= ruleIndex(b.rule); }},
        {audit::FindingsModel::CodeColumn, [](auto& a, auto& b) { return a.qyzzjgdm <= b.qyzzjgdm; }},
        {audit::FindingsModel::NameColumn, [](auto& a, auto& b) { return a.qymc <= b.qymc; }},
        {audit::FindingsModel::MessageColumn, [](auto& a, auto& b) { return a.message <= b.message; }},
        {audit::FindingsModel::RegionColumn,
         [&](auto& a, auto& b) { return regionCode(a.region) <= regionCode(b.region); }},
        {audit::FindingsModel::RecordColumn,
         [&](auto& a, auto& b) {
             const auto x = recordKey(a), y = recordKey(b);
             // Rows are ordered by table caption first and by joined key second. The third tuple
             // element plays no part in the comparison.
             return std::get<0>(x) != std::get<0>(y) ? std::get<0>(x) < std::get<0>(y)
                                                     : std::get<1>(x) <= std::get<1>(y);
         }},
    };
    for (const Case& k : cases) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            // Each column is sorted both ways on the same model. Sorting must not change how many
            // rows are shown.
            model.sort(k.column, order);
            ASSERT_EQ(model.shownCount(), 200000);
            audit::Finding before = model.finding(0);
            // Every seventh pair is checked, which still covers every region of the list.
            for (int r = 1; r < 200000; r += 7) {  // every seventh pair: the whole list takes long to read
                const audit::Finding f = model.finding(r);
                const audit::Finding previous = model.finding(r - 1);
                // For descending order the arguments are swapped, so the same comparison serves
                // both directions.
                const bool ok = order == Qt::AscendingOrder ? k.inOrder(previous, f) : k.inOrder(f, previous);
                ASSERT_TRUE(ok) << "column " << k.column << " row " << r;
                before = f;
            }
        }
    }
    // Equal keys keep the order of the rules, then the order found.
    model.sort(audit::FindingsModel::SeverityColumn, Qt::AscendingOrder);
    // Under ascending severity, two neighbours with the same severity must have non-decreasing
    // rule numbers. That only holds if the sort keeps the rule order within equal keys. Every
    // fifth pair is sampled.
    for (int r = 1; r < 200000; r += 5) {
        const audit::Finding a = model.finding(r - 1), b = model.finding(r);
        if (a.severity == b.severity) {
            ASSERT_LE(ruleIndex(a.rule), ruleIndex(b.rule)) << r;
        }
    }

    // Each filter lists exactly what counting by hand finds.
    const struct {
        // Printed with each failure to show which filter it came from.
        const char* what;
        // The braces fill severity, rule index, region and text in that order. A rule index of -1
        // and empty fields mean "any".
        audit::FindingsFilter filter;
        std::function<bool(const audit::Finding&)> wanted;
    } filters[] = {
        {"warnings",
         {audit::Severity::Warning, -1, {}, {}},
         [](const audit::Finding& f) { return f.severity == audit::Severity::Warning; }},
        {"R05", {{}, 4, {}, {}}, [](const audit::Finding& f) { return f.rule == "R05"; }},
        {"text in the record",
         {{}, -1, {}, "仓房 003"},
         [](const audit::Finding& f) { return audit::recordCaption(f).contains("仓房 003"); }},
        {"text in the code",
         {{}, -1, {}, "q0000123"},
         [](const audit::Finding& f) { return f.qyzzjgdm.contains("Q0000123"); }},
    };
    for (const auto& k : filters) {
        model.setFilter(k.filter);
        // Counted over all, so the model's result is checked against a count that never went
        // through the store.
        const qsizetype expected = std::count_if(m.all.begin(), m.all.end(), k.wanted);
        // A filter that matches nothing would also pass the equality check below, so each filter
        // is first required to match something.
        EXPECT_GT(expected, 0) << k.what;
        EXPECT_EQ(model.shownCount(), expected) << k.what;
    }
    // Regions, in the order of their codes, the unknown one last.
    const QList<int> regions = m.store->regionsInOrder();
    // Six named regions plus the unknown one.
    ASSERT_EQ(regions.size(), 7);
    QStringList names;
    for (const int id : regions)
        names << m.store->region(id).name;
    // The order of the codes (410000 up to 460000, then the unknown region) reverses the order of
    // the names. This shows the store orders regions by code and not by name.
    EXPECT_EQ(names, QStringList({"地区5", "地区4", "地区3", "地区2", "地区1", "地区0", ""}));
    audit::FindingsFilter byRegion;
    // The third region in code order is 地区3.
    byRegion.region = regions[2];
    // Rule index 0 is R01, so this filter combines region and rule.
    byRegion.rule = 0;
    model.setFilter(byRegion);
    EXPECT_EQ(model.shownCount(), std::count_if(m.all.begin(), m.all.end(), [](const audit::Finding& f) {
                  return f.region == "地区3" && f.rule == "R01";
              }));
    for (qsizetype r = 0; r < model.shownCount(); ++r)
        ASSERT_EQ(model.finding(int(r)).region, "地区3");
}

// An enterprise audited again: the list takes in its new findings where
// its order puts them, as filtering and sorting the whole store again would.
TEST(AuditList, AnEnterpriseAuditedAgainTakesItsPlacesInTheSortedList) {
    // Because of the fixed seed, this finding's code appears among the findings of every
    // manyFindings call below.
    const audit::Finding someone = manyFindings(1).all.first();
    audit::FindingStore again;
    // Renamed and moved to another region by the clerk.
    const QString region = someone.region == "地区5" ? "地区4" : "地区5";
    // An empty region code is passed, so the replacement enterprise has a region name but no code.
    const audit::ScopedEnterprise enterprise{"改名粮库", region, {}};
    // Old and new texts, every rule's severity, with and without a key.
    again.add(2, someone.qyzzjgdm, &enterprise, "tz_cangfang", {"001", "009"}, "cfmc", "说明3");
    again.add(2, someone.qyzzjgdm, &enterprise, "tz_cangfang", {"001", "777"}, "jsnd", "一条新的说明");
    again.add(9, someone.qyzzjgdm, &enterprise, "tz_qiye", {}, "", "说明499");
    again.add(13, someone.qyzzjgdm, &enterprise, "tz_youguan", {"002"}, "ygmc", "又一条新的说明");

    audit::FindingsFilter errors;
    errors.severity = audit::Severity::Error;
    // Both an unfiltered list and an errors-only list are checked, so new findings must also
    // respect an active filter.
    for (const audit::FindingsFilter& filter : {audit::FindingsFilter{}, errors}) {
        // Column -1 is Qt's "no sort column", so the unsorted order is tested as well.
        for (int column = -1; column < audit::FindingsModel::ColumnCount; ++column) {
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                // A fresh store is built for every combination, because replaceEnterprise changes
                // the store it is called on.
                const Made m = manyFindings(20000);
                audit::FindingsModel model;
                model.setStore(m.store);
                model.setFilter(filter);
                model.sort(column, order);
                std::vector<quint32> removed;
                // Returns how many findings it replaced and fills removed with their ids. The test
                // needs at least one to have been replaced.
                ASSERT_GT(m.store->replaceEnterprise(someone.qyzzjgdm, again, &removed), 0);
                // The model is given only the removed ids and updates its list in place, instead
                // of filtering and sorting everything again.
                model.replaced(removed);

                // A second model built from scratch on the changed store is the reference the
                // in-place update must equal, row for row.
                audit::FindingsModel whole;
                whole.setStore(m.store);
                whole.setFilter(filter);
                whole.sort(column, order);
                ASSERT_EQ(model.shown(), whole.shown()) << "column " << column << " order " << int(order);
                // Only the two R03 findings added to again exist for this code. Any R03 the old
                // findings had for it must be gone.
                EXPECT_EQ(countOf(model, "R03", someone.qyzzjgdm), 2);
                for (qsizetype row = 0; row < model.shownCount(); ++row) {
                    const audit::Finding f = model.finding(int(row));
                    if (f.qyzzjgdm == someone.qyzzjgdm) {
                        ASSERT_EQ(f.qymc, "改名粮库");
                        ASSERT_EQ(f.region, region);
                    }
                }
            }
        }
    }
}

// --- workbooks of any size ----------------------------------------------------

TEST_F(AuditListTest, SplitsTheFindingsOverSheetsAtTheSheetsRowLimit) {
    audit::FindingStore store;
    {
        db::Connection c;
        // The connection is scoped, so it is closed before the workbook is written.
        audit::runAudit(c, audit::AuditScope::wholeDatabase(), testOptions(), store);
    }
    // Passed to the writer as the order in which rules are listed.
    const std::vector<quint32> order = store.ruleOrder();
    qsizetype errors = 0;
    // Each rule's live count is added to errors or left out according to the severity of that
    // rule. What is left of liveCount is the warnings.
    for (int r = 0; r < audit::auditRules().size(); ++r)
        errors += audit::auditRules()[r].severity == audit::Severity::Error ? store.count(r) : 0;
    const qsizetype warnings = store.liveCount() - errors;
    // More than six of each means at least three sheets per severity, so the numbered names up to
    // 错误(2) exist.
    ASSERT_GT(errors, 6);
    ASSERT_GT(warnings, 6);

    // Four rows a sheet: the heading and three findings.
    const QString path = testsupport::outputFolder("audit") + "分表.xlsx";
    // The final argument limits each sheet to 4 rows, the heading included.
    audit::writeFindingsWorkbook(store, order, path, 4);
    xlsx::Workbook book = xlsx::Workbook::open(path);
    const QStringList names = book.sheetNames();
    ASSERT_EQ(names.first(), "规则统计");
    // Each sheet holds 3 findings, so (n + 2) / 3 rounds up. For example, 7 errors give 3 sheets.
    const qsizetype errorSheets = (errors + 2) / 3, warningSheets = (warnings + 2) / 3;
    ASSERT_EQ(names.size(), 1 + errorSheets + warningSheets);
    EXPECT_EQ(names[1], "错误(1)");
    EXPECT_EQ(names[2], "错误(2)");
    EXPECT_EQ(names[1 + errorSheets], "警告(1)");

    // Every finding once, in the order of the rules, the sheets' rows joined.
    QStringList written;
    // Sheets are numbered from 1, and sheet 1 holds the counts, so the findings sheets start at 2.
    for (int s = 2; s <= book.sheetCount(); ++s) {
        xlsx::Worksheet& sheet = book.sheet(s);
        EXPECT_EQ(sheet.text(1, 1), "级别");
        EXPECT_LE(sheet.lastUsedRow(), 4) << sheet.name().toStdString();
        for (int r = 2; r <= sheet.lastUsedRow(); ++r)
            written << sheet.text(r, 2) + ' ' + sheet.text(r, 3) + ' ' + sheet.text(r, 6) + ' ' + sheet.text(r, 7);
        const xlsx::PrintLayout layout = xlsx::printLayout(book, sheet);
        EXPECT_TRUE(layout.landscape);
        EXPECT_EQ(layout.fitToWidth, 1);
        EXPECT_EQ(layout.titleFirstRow, 1);
        EXPECT_EQ(layout.titleLastRow, 1);
    }
    QStringList expected;
    // All errors are listed before all warnings, matching the order of the sheets. Within each
    // severity the order is the order of store.findings().
    for (const audit::Finding& f : store.findings())
        if (f.severity == audit::Severity::Error)
            expected << f.rule + ' ' + f.qyzzjgdm + ' ' + f.table + ' ' + f.keyText();
    for (const audit::Finding& f : store.findings())
        if (f.severity == audit::Severity::Warning)
            expected << f.rule + ' ' + f.qyzzjgdm + ' ' + f.table + ' ' + f.keyText();
    EXPECT_EQ(written, expected);

    // The counts: rules down, the total at the right.
    xlsx::Worksheet& counts = book.sheet(1);
    // Row 1 is the heading, so rule R01 is on row 2 and the rule with index i is on row i + 2.
    EXPECT_EQ(counts.text(2, 1), "R01");
    const int lastColumn = counts.lastUsedColumn();
    EXPECT_EQ(counts.text(1, lastColumn), "合计");
    // Row 7 holds R06, which is rule index 5. Its last column must equal the store's count for
    // that rule.
    EXPECT_EQ(counts.text(7, lastColumn), QString::number(store.count(5)));  // R06
    // The heading stays in view and filters.
    const auto parts = xlsx::readPackage(path);
    // sheet2.xml is the first errors sheet. Its raw XML is read because frozen panes, the auto
    // filter and the paper size are only visible there.
    const std::string& second = parts.at("xl/worksheets/sheet2.xml");
    EXPECT_NE(second.find("state=\"frozen\""), std::string::npos);
    // The filter range A1:I4 covers nine columns and the sheet's four rows.
    EXPECT_NE(second.find("<autoFilter ref=\"A1:I4\"/>"), std::string::npos);
    EXPECT_NE(second.find("paperSize=\"9\""), std::string::npos);
}

TEST_F(AuditListTest, SavesWhatTheListShowsAndSaysHowManyRows) {
    audit::AuditWindow w(audit::AuditScope::wholeDatabase(), testOptions());
    w.waitForAudit();
    w.textFilter()->setText("R06000001");
    // The filter is applied when Return is pressed. Invoking the returnPressed signal directly
    // stands in for the key press.
    QMetaObject::invokeMethod(w.textFilter(), "returnPressed");
    ASSERT_EQ(w.model()->shownCount(), 2);
    const QString path = testsupport::outputFolder("audit") + "筛选.xlsx";
    widgets::Dialogs::setNextFileNames({path});
    // Save writes the shown rows, not the whole store, and the confirmation message gives their
    // count.
    w.findChild<QPushButton*>("saveButton")->click();
    // The message is only read after waitForAudit, so the test relies on that wait also covering
    // the save.
    w.waitForAudit();
    EXPECT_EQ(widgets::Messages::shown().last().text, "文件保存成功！共 2 条。");
    xlsx::Workbook book = xlsx::Workbook::open(path);
    // With only two findings, each severity fits one sheet, and the sheets are named without a
    // number.
    EXPECT_EQ(book.sheetNames(), QStringList({"规则统计", "错误", "警告"}));
    EXPECT_EQ(book.sheet("错误").text(2, 3), "R06000001");
    EXPECT_EQ(book.sheet("错误").text(3, 3), "R06000001");
    // Row 4 being empty confirms the two filtered findings are the only rows written.
    EXPECT_TRUE(book.sheet("错误").isEmpty(4, 1));
    EXPECT_TRUE(book.sheet("警告").isEmpty(2, 1));
}

// --- one enterprise again --------------------------------------------------

TEST_F(AuditListTest, AuditsOnlyTheEnterpriseWhoseEditorClosed) {
    audit::AuditWindow w(audit::AuditScope::wholeDatabase(), testOptions());
    w.waitForAudit();
    w.show();
    const audit::FindingsModel& model = *w.model();
    // Taken before any re-audit, so each later removal can be checked as a difference from this
    // total.
    const qsizetype before = model.shownCount();
    ASSERT_EQ(countOf(model, "R06", "R06000001"), 2);
    // Row 5 of the counts table is R06 and column 3 holds its count. The same cell is read again
    // after the re-audit.
    const QString r06Count = w.countsTable()->item(5, 3)->text();

    // Corrected elsewhere: only that enterprise is looked at again.
    {
        db::Connection c;
        c.exec("UPDATE tz_cangfang SET jsnd = 2001 WHERE qyzzjgdm = 'R06000001'");
        // This enterprise is not re-audited, so its still-wrong year keeps its R06 finding even
        // though the database changed.
        c.exec("UPDATE tz_cangfang SET jsnd = 2045 WHERE qyzzjgdm = 'X00000001'");  // not looked at yet
    }
    w.reauditEnterprise("R06000001");
    w.waitForAudit();
    EXPECT_EQ(model.shownCount(), before - 1);
    // The warehouse year was corrected, so one R06 finding remains, from the tank. The list loses
    // exactly one row in total.
    EXPECT_EQ(countOf(model, "R06", "R06000001"), 1);  // the tank's year is still wrong
    EXPECT_EQ(countOf(model, "R06", "X00000001"), 1);
    // The counts table is updated along with the list.
    EXPECT_EQ(w.countsTable()->item(5, 3)->text(), QString::number(r06Count.toInt() - 1));

    // The editor opens on the field the finding names; closing it, even
    // unsaved, audits its enterprise again.
    int row = -1;
    // Scans only the fetched rows, stopping at the first R08 finding.
    for (int r = 0; r < model.rowCount() && row < 0; ++r)
        if (model.finding(r).rule == "R08")
            row = r;
    ASSERT_GE(row, 0);
    QDialog* opened = nullptr;
    // editorOpened gives the test the dialog, so it can inspect and close it directly.
    QObject::connect(&w, &audit::AuditWindow::editorOpened, [&](QDialog* editor) { opened = editor; });
    w.openFinding(row);
    ASSERT_NE(opened, nullptr);
    // The editor is expected to put focus on the field the finding names.
    auto* focused = qobject_cast<QLineEdit*>(opened->focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(), "7000");  // the warehouse's actual capacity
    {
        db::Connection c;
        c.exec("UPDATE tz_cangfang SET shjcr = 5000 WHERE qyzzjgdm = 'R08000001'");
        // The enterprise's derived figures are recomputed after the raw update, so the re-audit
        // sees the corrected capacity.
        facilities::recomputeEnterprise(c, "R08000001");
    }
    opened->close();
    // Lets the close be delivered, which starts the re-audit, before waiting for it.
    QCoreApplication::processEvents();
    w.waitForAudit();
    EXPECT_EQ(countOf(model, "R08", "R08000001"), 0);
    // One row was lost to R06 and one to R08.
    EXPECT_EQ(model.shownCount(), before - 2);
    EXPECT_EQ(w.progressLabel()->text(), "已重新审核企业 R08000001");
}

TEST_F(AuditListTest, AnEnterpriseAuditedAloneFindsWhatTheWholeAuditFindsForIt) {
    db::Connection c;
    audit::FindingStore whole;
    // The whole province is audited once as the reference.
    audit::runAudit(c, audit::AuditScope::of({"省级汇总", "420000", "湖北省", "", ""}), testOptions(), whole);
    // Each code is audited alone within the same province scope and must yield the same findings,
    // in the same order, as the whole audit gave it.
    for (const QString code : {"R04000001", "R06000001", "R14000001", "R15000001", "X00000001", "J00000001"}) {
        audit::FindingStore alone;
        audit::auditEnterprise(c, audit::AuditScope::of({"省级汇总", "420000", "湖北省", "", ""}), code, testOptions(),
                               alone);
        QStringList expected, found;
        for (const audit::Finding& f : whole.findings())
            if (f.qyzzjgdm == code)
                expected << f.rule + ' ' + f.region + ' ' + f.table + ' ' + f.keyText() + ' ' + f.message;
        for (const audit::Finding& f : alone.findings())
            found << f.rule + ' ' + f.region + ' ' + f.table + ' ' + f.keyText() + ' ' + f.message;
        EXPECT_EQ(found, expected) << code.toStdString();
    }
}

// Alone, an enterprise's namesakes are looked up by its name and address,
// not read with every other enterprise; the findings are the same.
TEST_F(AuditListTest, AnEnterpriseAloneFindsTheSameNamesakesAsTheWholeAudit) {
    db::Connection c;
    // D1 and D2 share a place (blanks around it); D2 is recorded a second
    // time at another place, shared with D3; D4 has the name, not the address.
    insert(c, "tz_qiye", with(enterpriseRow("D00000001", kJiangan), {{"qymc", "双名粮库"}, {"xxdz", "东路1号"}}));
    insert(c, "tz_qiye", with(enterpriseRow("D00000002", kJiangan), {{"qymc", " 双名粮库 "}, {"xxdz", "东路1号 "}}));
    // The same code recorded at a second place gives D2 a second namesake, D3.
    insert(c, "tz_qiye", with(enterpriseRow("D00000002", kJiangan), {{"qymc", "西库"}, {"xxdz", "西路2号"}}));
    insert(c, "tz_qiye", with(enterpriseRow("D00000003", kJiangan), {{"qymc", "西库"}, {"xxdz", "西路2号"}}));
    insert(c, "tz_qiye", with(enterpriseRow("D00000004", kJiangan), {{"qymc", "双名粮库"}, {"xxdz", "北路3号"}}));
    // This overload runs only rule R14 and returns its findings directly, without a store.
    const audit::Findings whole = audit::runAudit(c, audit::AuditScope::wholeDatabase(), testOptions(), {"R14"});
    // D2 has two namesake places and D4 shares only the name, so D4 gets no findings.
    const QMap<QString, int> expectedCounts{{"D00000001", 1}, {"D00000002", 2}, {"D00000003", 1}, {"D00000004", 0}};
    for (auto it = expectedCounts.cbegin(); it != expectedCounts.cend(); ++it) {
        audit::FindingStore alone;
        audit::auditEnterprise(c, audit::AuditScope::wholeDatabase(), it.key(), testOptions(), alone);
        QStringList expected, found;
        for (const audit::Finding& f : whole)
            if (f.qyzzjgdm == it.key())
                expected << f.message;
        // auditEnterprise runs every rule, so only R14 findings are compared.
        for (const audit::Finding& f : alone.findings())
            if (f.rule == "R14")
                found << f.message;
        EXPECT_EQ(expected.size(), it.value()) << it.key().toStdString();
        EXPECT_EQ(found, expected) << it.key().toStdString();
    }
    // The query repeats the lookup the single-enterprise audit makes. Column 3 of a SQLite EXPLAIN
    // QUERY PLAN row is its detail text, which names any index used.
    const QString plan = c.query(
                              "EXPLAIN QUERY PLAN SELECT DISTINCT qyzzjgdm FROM tz_qiye "
                              "WHERE trim(ifnull(qymc, '')) = ? AND trim(ifnull(xxdz, '')) = ?",
                              {"西库", "西路2号"})
                             .first()
                             .text(3);
    // SQLite only uses an index on expressions when the query spells out the same expressions, so
    // this catches a lookup that drifts from ix_qiye_place.
    EXPECT_TRUE(plan.contains("INDEX ix_qiye_place")) << plan.toStdString();
}

// --- stopping -----------------------------------------------------------------

TEST_F(AuditListTest, AStoppedRunEndsAtItsNextStep) {
    db::Connection c;
    audit::FindingStore store;
    audit::AuditProgress progress;
    // The stop flag is set before the run starts, so the run must give up at its first check.
    progress.stop = true;
    EXPECT_THROW(audit::runAudit(c, audit::AuditScope::wholeDatabase(), testOptions(), store, &progress),
                 audit::AuditStopped);
}

TEST_F(AuditListTest, StopKeepsWhatWasFoundAndTheWindowWorksOn) {
    audit::AuditWindow w(audit::AuditScope::wholeDatabase(), testOptions());
    {
        // The audit waits at its first finding while the list reads.
        const audit::FindingStore::Reader hold = w.model()->store()->read();
        ASSERT_TRUE(w.isAuditing());
        EXPECT_TRUE(w.stopButton()->isEnabled());
        w.stopButton()->click();
    }
    // The reader is released when the block ends, so the audit can proceed far enough to see the
    // stop.
    w.waitForAudit();
    EXPECT_TRUE(w.progressLabel()->text().startsWith("审核已停止")) << w.progressLabel()->text().toStdString();
    // Fewer findings than planted places shows the run ended early while keeping what it had
    // found.
    EXPECT_LT(w.model()->shownCount(), qsizetype(plantedPlaces().size()));
    EXPECT_TRUE(w.findChild<QPushButton*>("auditButton")->isEnabled());
    // 重新审核 still audits everything.
    w.findChild<QPushButton*>("auditButton")->click();
    w.waitForAudit();
    // A full re-audit after a stop finds one finding per planted place, as the whole-database
    // tests assume.
    EXPECT_EQ(w.model()->shownCount(), qsizetype(plantedPlaces().size()));
}

}  // namespace
