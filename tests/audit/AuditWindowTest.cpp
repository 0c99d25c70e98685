// "数据审核" as a clerk uses it: the list, its filters and counts, the editor a
// double-click opens, the workbook it saves; and the counts the package
// window shows before a package is made.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "PlantedSurvey.h"
#include "PlantedWindowTest.h"
#include "audit/AuditSession.h"
#include "audit/window/AuditWindow.h"
#include "audit/window/FindingsModel.h"
#include "audit/window/PackageAudit.h"
#include "entry/EnterpriseEditor.h"
#include "entry/StorageAreaEditor.h"
#include "entry/TankEditor.h"
#include "entry/WarehouseEditor.h"
#include "exchange/window/MakePackageWindow.h"
#include "support/TestHome.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"
#include "xlsx/Workbook.h"

namespace {

using namespace audittest;

// Reads a cell's display text through the view's model, which is what the clerk sees.
QString cell(const QTableView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

// The rows shown: "rule code record" each.
QStringList shownRows(const QTableView* view) {
    // Columns 1, 2 and 4 are rule, code and record.
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << cell(view, r, 1) + QLatin1Char(' ') + cell(view, r, 2) + QLatin1Char(' ') + cell(view, r, 4);
    return out;
}

// Returns the first row showing that rule and code, or -1 when none does.
int rowOf(const QTableView* view, const QString& rule, const QString& code) {
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (cell(view, r, 1) == rule && cell(view, r, 2) == code)
            return r;
    return -1;
}

void choose(QComboBox* box, const QString& text) {
    // Matching by prefix lets "R06" select an entry that carries more text after the id.
    const int i = box->findText(text, Qt::MatchStartsWith);
    // An ASSERT in this void helper only leaves the helper, so the test goes on with the box
    // unchanged.
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
}

class AuditWindowTest : public audittest::PlantedWindowTest {};

TEST_F(AuditWindowTest, ListsEveryFindingWithItsEnterpriseAndRecord) {
    audit::AuditWindow w(audit::AuditScope::of({"省级汇总", "420000", "湖北省", "", ""}), testOptions());
    w.waitForAudit();
    EXPECT_EQ(w.windowTitle(), "数据审核");
    const QTableView* view = w.findingsView();
    QStringList headers;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        headers << view->model()->headerData(c, Qt::Horizontal).toString();
    // Seven columns, in the order the list shows them.
    EXPECT_EQ(headers, QStringList({"级别", "规则", "企业代码", "企业名称", "记录", "说明", "地区"}));
    // Hubei's plants: everything but the other province's, the corps' and the unowned warehouse.
    EXPECT_EQ(view->model()->rowCount(), plantedPlaces().size() - 3);
    // The R08 checks below use the wording of this planted finding.
    const int r = rowOf(view, "R08", "R08000001");
    ASSERT_GE(r, 0);
    EXPECT_EQ(cell(view, r, 0), "警告");
    EXPECT_EQ(cell(view, r, 3), "粮库R08000001");
    EXPECT_EQ(cell(view, r, 4), "仓房 001/001 实际仓容");
    EXPECT_TRUE(cell(view, r, 5).contains("7000"));
    w.show();
    // A screenshot is written to the output folder. It is not compared with anything.
    w.grab().save(testsupport::outputFolder("audit") + "数据审核.png");
}

TEST_F(AuditWindowTest, FiltersBySeverityRuleAndRegionAndCountsPerRule) {
    audit::AuditWindow w(audit::AuditScope::of({"省级汇总", "420000", "湖北省", "", ""}), testOptions());
    w.waitForAudit();
    const QTableView* view = w.findingsView();
    const int all = view->model()->rowCount();

    choose(w.severityBox(), "错误");
    for (int r = 0; r < view->model()->rowCount(); ++r)
        EXPECT_EQ(cell(view, r, 0), "错误");
    const int errors = view->model()->rowCount();
    choose(w.severityBox(), "警告");
    // The two severities split the list with nothing left over.
    EXPECT_EQ(errors + view->model()->rowCount(), all);
    choose(w.severityBox(), "全部");

    // Filters add up: the region chosen next narrows the R06 list instead of replacing it.
    choose(w.ruleBox(), "R06");
    EXPECT_EQ(shownRows(view),
              QStringList({"R06 R06000001 仓房 001/001 建设年份", "R06 X00000001 仓房 001/001 建设年份",
                           "R06 R06000001 油罐 001/001 建设年份"}));
    choose(w.regionBox(), "仙桃市");
    EXPECT_EQ(shownRows(view), QStringList({"R06 X00000001 仓房 001/001 建设年份"}));
    // The counts follow the region chosen.
    const QTableWidget* counts = w.countsTable();
    // Row 5 holds R06 and column 3 follows the region chosen in the box.
    ASSERT_EQ(counts->rowCount(), 15);
    EXPECT_EQ(counts->item(5, 0)->text(), "R06");
    EXPECT_EQ(counts->item(5, 3)->text(), "1");
    choose(w.regionBox(), "全部");
    EXPECT_EQ(counts->item(5, 3)->text(), "3");
    // Row 3 is R04.
    EXPECT_EQ(counts->item(3, 3)->text(), "2");  // R04: two stale totals
    // The enterprise whose county is unknown is listed under no region.
    choose(w.ruleBox(), "全部");
    choose(w.regionBox(), "（未知地区）");
    EXPECT_EQ(shownRows(view), QStringList({"R01 R01000001 企业 行政区划代码"}));
}

TEST_F(AuditWindowTest, DoubleClickOpensTheEditorOfTheRecord) {
    audit::AuditWindow w(audit::AuditScope::wholeDatabase(), testOptions());
    w.waitForAudit();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTableView* view = w.findingsView();
    const struct {
        const char* rule;
        const char* code;
        const char* editorClass;
    } cases[] = {
        {"R01", "R01000001", "entry::EnterpriseEditor"},
        {"R02", "R02000001", "entry::StorageAreaEditor"},
        {"R08", "R08000001", "entry::WarehouseEditor"},
        {"R10", "R10000001", "entry::TankEditor"},
    };
    for (const auto& k : cases) {
        QDialog* opened = nullptr;
        const auto connection =
            QObject::connect(&w, &audit::AuditWindow::editorOpened, [&](QDialog* editor) { opened = editor; });
        const int r = rowOf(view, QString::fromLatin1(k.rule), QString::fromLatin1(k.code));
        ASSERT_GE(r, 0) << k.rule;
        view->scrollTo(view->model()->index(r, 2));
        // Lets the scroll take effect before visualRect is read. Otherwise the point could lie
        // outside the viewport.
        QCoreApplication::processEvents();
        const QPoint at = view->visualRect(view->model()->index(r, 2)).center();
        // A click precedes the double-click, matching the sequence of events a real double-click
        // delivers.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QObject::disconnect(connection);
        ASSERT_NE(opened, nullptr) << k.rule;
        // The class name includes the namespace, so each rule must map to its own editor.
        EXPECT_STREQ(opened->metaObject()->className(), k.editorClass);
        EXPECT_TRUE(opened->isVisible());
        opened->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(AuditWindowTest, ARecordWhoseOwnerIsGoneOpensNothingAndSaysWhy) {
    audit::AuditWindow w(audit::AuditScope::wholeDatabase(), testOptions());
    w.waitForAudit();
    QTableView* view = w.findingsView();
    choose(w.ruleBox(), "R05");
    const int r = rowOf(view, "R05", "Z00000009");
    ASSERT_GE(r, 0);
    bool opened = false;
    // The flag only turns true if some editor is announced.
    QObject::connect(&w, &audit::AuditWindow::editorOpened, [&] { opened = true; });
    w.openFinding(r);
    EXPECT_FALSE(opened);
    ASSERT_FALSE(widgets::Messages::shown().isEmpty());
    EXPECT_EQ(widgets::Messages::shown().last().text, "该记录所属的企业不存在，无法打开编辑窗口。");
}

TEST_F(AuditWindowTest, SavesTheCountsAndOneSheetPerSeverity) {
    audit::AuditWindow w(audit::AuditScope::of({"省级汇总", "420000", "湖北省", "", ""}), testOptions());
    w.waitForAudit();
    const QString path = testsupport::outputFolder("audit") + "数据审核.xlsx";
    // The old file is removed first, so a workbook left by an earlier run cannot satisfy the
    // checks.
    QFile::remove(path);
    widgets::Dialogs::setNextFileNames({path});
    w.findChild<QPushButton*>("saveButton")->click();
    w.waitForAudit();
    EXPECT_EQ(widgets::Messages::shown().last().text,
              QStringLiteral("文件保存成功！共 %1 条。").arg(w.model()->rowCount()));

    xlsx::Workbook book = xlsx::Workbook::open(path);
    EXPECT_EQ(book.sheetNames(), QStringList({"规则统计", "错误", "警告"}));
    xlsx::Worksheet& counts = book.sheet("规则统计");
    EXPECT_EQ(counts.text(1, 1), "规则");
    // Regions in the order of their codes: 武汉市 420100, 仙桃市 429004.
    EXPECT_EQ(counts.text(1, 4), "武汉市");
    EXPECT_EQ(counts.text(1, 5), "仙桃市");
    EXPECT_EQ(counts.text(1, 6), "（未知地区）");
    EXPECT_EQ(counts.text(1, 7), "合计");
    EXPECT_EQ(counts.text(7, 1), "R06");
    EXPECT_EQ(counts.text(7, 4), "2");
    EXPECT_EQ(counts.text(7, 5), "1");
    EXPECT_EQ(counts.text(7, 7), "3");
    EXPECT_EQ(counts.text(2, 6), "1");  // R01 in no region
    xlsx::Worksheet& errors = book.sheet("错误");
    xlsx::Worksheet& warnings = book.sheet("警告");
    int errorRows = 0, warningRows = 0;
    // Rows are read until the first blank severity cell. Every row on a sheet must carry that
    // sheet's severity.
    for (int r = 2; !errors.text(r, 1).isEmpty(); ++r, ++errorRows)
        EXPECT_EQ(errors.text(r, 1), "错误");
    for (int r = 2; !warnings.text(r, 1).isEmpty(); ++r, ++warningRows)
        EXPECT_EQ(warnings.text(r, 1), "警告");
    EXPECT_EQ(errorRows + warningRows, w.model()->rowCount());
    EXPECT_EQ(warnings.text(1, 3), "企业代码");
}

TEST_F(AuditWindowTest, ThePackageWindowShowsTheCountsAndOffersTheList) {
    exchange::MakePackageWindow w;
    // Adds the audit summary, its label and its button to the package window.
    audit::showAuditInPackageWindow(w);
    ASSERT_NE(w.auditLabel(), nullptr);
    // The session's own options: this year, the photo files looked for.
    EXPECT_TRUE(w.auditLabel()->text().startsWith("数据审核：错误 "));
    EXPECT_TRUE(w.auditLabel()->toolTip().contains("R13"));
    EXPECT_TRUE(w.dataButton()->isEnabled());
    EXPECT_TRUE(w.pictureButton()->isEnabled());
    bool listed = false;
    // The zero-delay timer fires inside the event loop that the audit button's click runs, so it
    // can find the list window while the click has not returned. reject() ends that loop.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<audit::AuditWindow*>(top); list && list->isVisible()) {
                list->waitForAudit();
                listed = list->model()->rowCount() > 0;
                list->reject();
            }
    });
    w.auditButton()->click();
    // Only true if the timer found a visible list window with findings.
    EXPECT_TRUE(listed);
}

}  // namespace
