// The report window as the clerk meets it on a real screen: headings whole,
// no sideways scrolling on a full-HD screen (the unit stays in view), the
// first column as wide as its longest name and wider at a drag, one split
// between grid and chart for every table, kept between openings; the
// report indexes added once, with a progress dialog, to an older database;
// and the table with its chart exported as a PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "ReportFixture.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "reports/ReportCatalogue.h"
#include "reports/window/ReportGridModel.h"
#include "reports/ReportIndexes.h"
#include "survey/Schema.h"
#include "reports/window/SummaryTableWindow.h"
#include "settings/Glob.h"
#include "support/TestHome.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

namespace {

using reports::SummaryTableWindow;

constexpr int kTextMargin = 3;  // the view's own margin on each side of a cell's text

QString allCells(const reports::ReportGrid& g) {
    QStringList rows;
    for (const QStringList& row : g.cells)
        rows << row.join(QLatin1Char('|'));
    return rows.join(QLatin1Char('\n'));
}

void setNational() {
    settings::Session& s = settings::glob();
    s.summaryLevel = QStringLiteral("国家汇总");
    s.summaryRegionCode.clear();
    s.summaryProvince.clear();
    s.summaryCity.clear();
    s.summaryCounty.clear();
}

class ReportWindowLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clerk's layout preferences live in the user's settings; here
        // in a folder of the test's own.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        setNational();
        widgets::Messages::setTestMode(true);
        widgets::Messages::clearShown();
        widgets::Dialogs::setTestMode(true);
        widgets::Dialogs::clearRecorded();
    }
    QTemporaryDir settingsDir;
    testsupport::TestHome home;
};

void showAt(SummaryTableWindow& f, const QSize& size) {
    f.setWindowState(Qt::WindowNoState);
    f.resize(size);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QCoreApplication::processEvents();
}

// The text of a cell fits the cell (spans included) as the view wraps it.
::testing::AssertionResult fitsItsCell(const QTableView& view, int row, int column) {
    const QString text = view.model()->index(row, column).data().toString();
    const QRect cell = view.visualRect(view.model()->index(row, column));
    const QRect room = cell.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const QRect need =
        view.fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap | Qt::AlignHCenter, text);
    if (need.height() <= cell.height() && need.width() <= room.width())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " column " << column << " \"" << text.toStdString()
                                         << "\" needs " << need.width() << "x" << need.height() << " in "
                                         << room.width() << "x" << cell.height();
}

TEST_F(ReportWindowLayout, EveryHeadingAndRowNameShowsWholeAndNoTableScrollsSideways) {
    {
        db::Connection c;
        reporttest::writeSurvey(c, 60);
    }
    // A full-HD desktop, and a small one where headings wrap and the grid
    // may scroll.
    for (const QSize& screen : {QSize(1920, 1040), QSize(1100, 700)}) {
        const bool fullHd = screen.width() == 1920;
        for (const reports::ReportDefinition& d : reports::reportCatalogue()) {
            SCOPED_TRACE(QStringLiteral("table %1 at %2 pixels").arg(d.number).arg(screen.width()).toStdString());
            SummaryTableWindow f(d);
            showAt(f, screen);
            QTableView* g = f.grid();
            const reports::ReportGridModel* m = f.gridModel();
            for (int r = 0; r < m->grid().firstDataRow(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    if (g->rowSpan(r, c) == 1 && !m->index(r, c).data().toString().isEmpty() &&
                        !(r == 1 || r == 0)) {  // the title rows span the whole table
                        EXPECT_TRUE(fitsItsCell(*g, r, c));
                    }
            for (int r = m->grid().totalRow; r < m->rowCount(); ++r)
                EXPECT_TRUE(fitsItsCell(*g, r, 0));
            // The unit text over the last columns is in view without scrolling.
            if (fullHd) {
                EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
            }
            // For people to look at: the widest tables and the longest headings.
            if (d.number == 1 || d.number == 8 || d.number == 9)
                f.grab().save(testsupport::outputFolder(QStringLiteral("report-window")) +
                              QStringLiteral("table%1-national-%2.png").arg(d.number).arg(screen.width()));
        }
    }
}

TEST_F(ReportWindowLayout, TheFirstColumnFitsLongNamesAndTheClerkCanWidenIt) {
    {
        db::Connection c;
        c.exec(
            "INSERT INTO tz_qiye (qymc, qyzzjgdm, xzqhdm, sheng, shi, xian) VALUES "
            "('江苏省粮食集团南京鼓楼粮油收储加工与中转有限责任公司第一分公司', 'L00000001', '320106', "
            "'江苏省', '南京市', '鼓楼区')");
    }
    settings::Session& s = settings::glob();
    s.summaryLevel = QStringLiteral("县级汇总");
    s.summaryRegionCode = QStringLiteral("320106");
    s.summaryProvince = QStringLiteral("江苏省");
    s.summaryCity = QStringLiteral("南京市");
    s.summaryCounty = QStringLiteral("鼓楼区");
    SummaryTableWindow f(*reports::reportByNumber(1));
    showAt(f, {1280, 800});
    QTableView* g = f.grid();
    const int name = f.gridModel()->grid().firstDataRow();
    EXPECT_TRUE(fitsItsCell(*g, name, 0));
    QHeaderView* header = g->horizontalHeader();
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(f.gridModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("A"));
    EXPECT_EQ(f.gridModel()->headerData(14, Qt::Horizontal).toString(), QStringLiteral("O"));
    const int before = g->columnWidth(0);
    header->resizeSection(0, before + 150);  // as a drag of the header's edge does
    EXPECT_EQ(g->columnWidth(0), before + 150);
    // Kept when the window is resized; the figure columns make room.
    f.resize(1300, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(g->columnWidth(0), before + 150);
}

TEST_F(ReportWindowLayout, OneSplitForEveryTableKeptBetweenOpenings) {
    QList<int> chartWidths;
    for (int number : {1, 6, 11, 22}) {
        SummaryTableWindow f(*reports::reportByNumber(number));
        showAt(f, {1400, 900});
        const QList<int> sizes = f.splitter()->sizes();
        ASSERT_EQ(sizes.size(), 2);
        chartWidths << sizes[1];
        EXPECT_NEAR(double(sizes[0]) / (sizes[0] + sizes[1]), SummaryTableWindow::gridShare(), 0.01);
    }
    EXPECT_EQ(chartWidths, QList<int>(4, chartWidths.first()));
    EXPECT_GT(chartWidths.first(), 300);

    // The clerk drags the handle; every later window opens at that split.
    {
        SummaryTableWindow f(*reports::reportByNumber(11));
        showAt(f, {1400, 900});
        QSplitterHandle* handle = f.splitter()->handle(1);
        const QPoint from = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, from - QPoint(300, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from - QPoint(300, 0));
        QCoreApplication::processEvents();
    }
    const double share = SummaryTableWindow::gridShare();
    EXPECT_LT(share, 0.5);
    for (int number : {1, 27}) {
        SummaryTableWindow f(*reports::reportByNumber(number));
        showAt(f, {1000, 700});
        const QList<int> sizes = f.splitter()->sizes();
        EXPECT_NEAR(double(sizes[0]) / (sizes[0] + sizes[1]), share, 0.01);
    }
}

// Records every progress dialog shown while it lives.
class ProgressWatch : public QObject {
  public:
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* d = qobject_cast<QProgressDialog*>(o))
                shown << d->labelText();
        return false;
    }
};

// The schema holds the report indexes; every column a figure reads is held
// to them, so a table is still computed from the index alone.
TEST(ReportIndexes, TheSchemasIndexesHoldEveryColumnTheCatalogueReads) {
    const survey::LaterIndex* warehouses = survey::laterIndex(reports::reportIndexNames()[1]);
    const survey::LaterIndex* tanks = survey::laterIndex(reports::reportIndexNames()[2]);
    ASSERT_TRUE(warehouses && tanks);
    EXPECT_EQ(warehouses->columns, reports::columnsRead(reports::Source::Warehouse));
    EXPECT_EQ(tanks->columns, reports::columnsRead(reports::Source::Tank));
    EXPECT_NE(survey::laterIndex(reports::reportIndexNames()[0]), nullptr);
}

TEST_F(ReportWindowLayout, AnOlderDatabaseGetsTheReportIndexesOnceWithAProgressDialog) {
    {
        db::Connection c;
        reporttest::writeSurvey(c, 30);
        EXPECT_TRUE(reports::missingReportIndexStatements(c).isEmpty());  // the blank database has them
        for (const QString& name : reports::reportIndexNames())
            c.exec(QStringLiteral("DROP INDEX %1").arg(name));
        EXPECT_EQ(reports::missingReportIndexStatements(c).size(), 3);
    }
    QString firstTable;
    {
        ProgressWatch watch;
        SummaryTableWindow f(*reports::reportByNumber(11));
        ASSERT_EQ(watch.shown.size(), 1);
        EXPECT_TRUE(watch.shown.first().contains(QStringLiteral("索引")));
        firstTable = allCells(f.gridModel()->grid());
    }
    {
        db::Connection c;
        for (const QString& name : reports::reportIndexNames())
            EXPECT_TRUE(db::hasIndex(c, name)) << name.toStdString();
    }
    ProgressWatch again;
    SummaryTableWindow f(*reports::reportByNumber(11));
    EXPECT_TRUE(again.shown.isEmpty());
    EXPECT_EQ(allCells(f.gridModel()->grid()), firstTable);
}

TEST_F(ReportWindowLayout, TheIndexesHoldEveryColumnAWarehouseOrTankFigureReads) {
    db::Connection c;
    for (const QString& index : {QStringLiteral("ix_cangfang_report"), QStringLiteral("ix_youguan_report")}) {
        QStringList columns;
        for (const db::Row& r : c.query(QStringLiteral("PRAGMA index_info(%1)").arg(index)))
            columns << r.text(QStringLiteral("name"));
        ASSERT_FALSE(columns.isEmpty()) << index.toStdString();
        const reports::Source source =
            index.contains(QStringLiteral("cangfang")) ? reports::Source::Warehouse : reports::Source::Tank;
        for (const reports::ReportDefinition& d : reports::reportCatalogue())
            for (const reports::Figure& fig : d.figures) {
                if (fig.source != source)
                    continue;
                if (!fig.condition.column.isEmpty()) {
                    EXPECT_TRUE(columns.contains(fig.condition.column)) << fig.condition.column.toStdString();
                }
                if (!fig.sumColumn.isEmpty()) {
                    EXPECT_TRUE(columns.contains(fig.sumColumn)) << fig.sumColumn.toStdString();
                }
            }
    }
}

TEST_F(ReportWindowLayout, ExportsTheTableWithTheChosenChartAsPdf) {
    SummaryTableWindow f(*reports::reportByNumber(11));
    EXPECT_EQ(f.pdfButton()->text(), QStringLiteral("导出PDF"));
    f.chartColumn()->setCurrentIndex(2);
    const QString path = testsupport::outputFolder(QStringLiteral("pdf")) + QStringLiteral("window-table11.pdf");
    QFile::remove(path);
    widgets::Dialogs::setNextFileNames({path});
    f.pdfButton()->click();
    ASSERT_EQ(widgets::Dialogs::askedPaths().size(), 1);
    EXPECT_TRUE(widgets::Dialogs::askedPaths().first().endsWith(
        QStringLiteral("Skelvar汇总表--按仓房类型分仓房容量表(%1).pdf")
            .arg(QDate::currentDate().toString(QStringLiteral("MM-dd")))));
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown().first().text, QStringLiteral("保存成功！"));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    // A folder that does not exist: a clear message and no file.
    widgets::Messages::clearShown();
    const QString nowhere = home.file("no-such-folder/x.pdf");
    widgets::Dialogs::setNextFileNames({nowhere});
    f.pdfButton()->click();
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown().first().title, QStringLiteral("错误"));
    EXPECT_FALSE(QFile::exists(nowhere));
}

}  // namespace
