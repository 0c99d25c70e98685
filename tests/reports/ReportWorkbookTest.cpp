// Summary tables saved as workbooks: the cells, formats, borders, merges and
// signature line a person sees in the spreadsheet, the chart picture, the
// print set-up of the templates, and the user's file kept whole on failure.
// Every workbook written here is kept under build/test-output/workbook/.
#include <gtest/gtest.h>

#include <QBarCategoryAxis>
#include <QHorizontalBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <memory>

#include "ReportFixture.h"
#include "db/Connection.h"
#include "reports/window/SummaryTableWindow.h"
#include "reports/output/ReportChart.h"
#include "reports/ReportEngine.h"
#include "reports/ReportSheet.h"
#include "reports/output/ReportWorkbook.h"
#include "settings/Glob.h"
#include "support/ProgramRun.h"
#include "support/TestHome.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"
#include "xlsx/BookModel.h"
#include "xlsx/PrintLayout.h"
#include "xlsx/Workbook.h"

namespace {

using reports::ReportGrid;
using reports::SummaryScope;
using xlsx::Range;

// Provincial scope for region 420000 with city and county left empty; the fields run level, region
// code, province, city, county, as the session copies in WindowSave show, so every Hubei grid
// lists cities with counties under their heading.
const SummaryScope kHubei{QStringLiteral("省级汇总"), QStringLiteral("420000"), QStringLiteral("湖北省"), {}, {}};

// An enterprise of 武汉市 and one of the directly administered 仙桃市, with
// capacities whose fifth decimal (in 万吨) the grid rounds away.
void writeHubei() {
    db::Connection c;
    using reporttest::split;
    const QStringList q = split("qymc,qyzzjgdm,xzqhdm,sheng,shi,xian,qyxzbh,cfzcr");
    // Capacities 30000.4 and 12345.6 become 3.00004 and 1.23456 in 万吨; the grid shows 3.0000 and
    // 1.2346 while their sum, 4.2346, loses nothing. 武汉粮库 sits in 420102 under a city, 仙桃粮库 in
    // 429004 under the 省直辖县 heading.
    testsupport::SampleEnterprise::plantRawRow(c, "tz_qiye", q, {"武汉粮库", "Q00000001", "420102", "湖北省", "武汉市", "江岸区", "01", 30000.4});
    testsupport::SampleEnterprise::plantRawRow(c, "tz_qiye", q, {"仙桃粮库", "Q00000002", "429004", "湖北省", "省直辖县", "仙桃市", "02", 12345.6});
    const QStringList w = split("qyzzjgdm,kdbm,cfbm,cflxbh,shjcr");
    // One warehouse row for each enterprise with the same capacity but a different cflxbh, so
    // table 11 puts the two figures in different type columns.
    testsupport::SampleEnterprise::plantRawRow(c, "tz_cangfang", w, {"Q00000001", "001", "001", "02", 30000.4});
    testsupport::SampleEnterprise::plantRawRow(c, "tz_cangfang", w, {"Q00000002", "001", "001", "01", 12345.6});
    const QStringList t = split("qyzzjgdm,kdbm,ygbm,ygggbh,shjgr");
    // Two tank rows for the first enterprise and one for the second, giving table 12 its counts.
    testsupport::SampleEnterprise::plantRawRow(c, "tz_youguan", t, {"Q00000001", "001", "001", "01", 400});
    testsupport::SampleEnterprise::plantRawRow(c, "tz_youguan", t, {"Q00000001", "001", "002", "01", 450});
    testsupport::SampleEnterprise::plantRawRow(c, "tz_youguan", t, {"Q00000002", "001", "001", "03", 2000});
}

// Builds the grid exactly as the window and the command do; the catalogue lookup is dereferenced,
// so the number must name a catalogue entry.
ReportGrid grid(int number, const SummaryScope& scope) {
    db::Connection c;
    return reports::buildReport(c, *reports::reportByNumber(number), scope);
}

// A cell the sheet never wrote has no record, so it falls back to style index 0 and reads as the
// default style instead of dereferencing null.
xlsx::Styles::Info styleOf(xlsx::Workbook& book, xlsx::Worksheet& sheet, int row, int column) {
    const xlsx::Cell* c = sheet.impl().findCell(uint32_t(row), uint32_t(column));
    return book.impl().styles.info(c ? c->style : 0);
}

// Every written workbook goes into the shared output folder and stays there after the test for a
// person to open.
QString kept(const QString& name) { return testsupport::outputFolder(QStringLiteral("workbook")) + name; }

// What the grid shows is what the sheet holds: figures as numbers of the
// same value, texts as the same text, scaled non-zero figures with four
// decimals and every other cell in the general format.
void expectGridCells(xlsx::Worksheet& s, const ReportGrid& g) {
    // Worksheet rows and columns count from 1 and grid ones from 0, so grid cell [r][c] is sheet
    // cell (r + 1, c + 1), and grid row 2, the unit line, is sheet row 3.
    const reports::ReportDefinition& d = *g.definition;
    EXPECT_EQ(s.text(3, 1), g.cells[2][0]);
    // Starting at grid row 4 covers the total row of one-heading tables and the second heading row
    // of two-heading tables; heading text is not numeric, so it lands in the text branch.
    for (int r = 4; r < g.cells.size(); ++r) {
        for (int c = 0; c < g.columnCount(); ++c) {
            const QString& shown = g.cells[r][c];
            SCOPED_TRACE(QStringLiteral("grid row %1 column %2: %3").arg(r).arg(c).arg(shown).toStdString());
            bool number = false;
            const double value = shown.toDouble(&number);
            // The region column is always compared as text, even where a name might parse as a
            // number.
            if (c > 0 && number) {
                EXPECT_TRUE(s.isNumber(r + 1, c + 1));
                EXPECT_DOUBLE_EQ(s.text(r + 1, c + 1).toDouble(), value);
            } else {
                EXPECT_FALSE(s.isNumber(r + 1, c + 1));
                EXPECT_EQ(s.text(r + 1, c + 1), shown);
            }
            // Formats are checked only from the total row down, leaving the template's heading
            // formats alone.
            if (c > 0 && r >= g.totalRow) {
                // In table 1 the capacity column has a divisor, so a total of 4.2346 expects
                // "0.0000"; the count column, with divisor 1, expects "General", and so does a
                // scaled cell showing "0" or nothing.
                const bool decimals = d.figures[c - 1].divisor != 1 && shown != QLatin1String("0") && !shown.isEmpty();
                EXPECT_EQ(s.numberFormat(r + 1, c + 1),
                          decimals ? QStringLiteral("0.0000") : QStringLiteral("General"));
            }
        }
    }
}

// One saved table: its catalogue number, the scope it is built for, the letter of its last column
// and the sheet row of 总计.
struct SavedCase {
    const char* name;
    int number;
    SummaryScope scope;
    QString lastColumn;
    int firstFigureRow;
    int rows;  // grid rows = last worksheet row
};

// gtest prints a parameter through this overload, so failures name the case instead of dumping the
// struct's bytes.
void PrintTo(const SavedCase& k, std::ostream* os) { *os << k.name; }

class SavedTable : public ::testing::TestWithParam<SavedCase> {};

// A table prints on A4 with page numbers and its 11 pt text at least 8 pt:
// one page wide when that keeps the text so large, else at the scale that
// does, the region column repeated on the pages that follow.
void expectReadableOnA4(xlsx::Workbook& book, xlsx::Worksheet& s, int lastColumn) {
    // The footer carries the page numbers. fitted is the zoom percent at which columns
    // 1..lastColumn fill the printable width: 270 over 300 gives 90, and 11 × 0.9 = 9.9 pt passes.
    const xlsx::PrintLayout layout = xlsx::printLayout(book, s);
    EXPECT_EQ(layout.paperSize, xlsx::kPaperA4);
    EXPECT_EQ(layout.footer, QString::fromUtf8(xlsx::kPageNumberFooter));
    const double fitted = xlsx::a4PrintableWidth(layout.landscape) / xlsx::printedWidth(s, 1, lastColumn) * 100;
    if (layout.fitToWidth == 1) {
        // Capped at 100 because a table narrower than the page still prints its text at 11 pt, not
        // larger.
        EXPECT_GE(std::min(fitted, 100.0) * 11 / 100, 8);
    } else {
        // With a fixed scale the text must stay at least 8 pt (scale ≥ 72.73), and fitted < scale
        // shows that one page wide would have shrunk it below that; the region column then repeats
        // on every page.
        EXPECT_GE(layout.scale * 11 / 100.0, 8);
        EXPECT_LT(fitted, layout.scale);
        EXPECT_EQ(layout.titleFirstColumn, 1);
        EXPECT_EQ(layout.titleLastColumn, 1);
    }
}

TEST_P(SavedTable, HoldsTheGridSignatureBordersAndChart) {
    const SavedCase& k = GetParam();
    testsupport::TestHome home;
    writeHubei();
    const ReportGrid g = grid(k.number, k.scope);
    // The row arithmetic below relies on this count, so a different grid stops the test here.
    ASSERT_EQ(g.cells.size(), k.rows);
    const QString path = kept(QStringLiteral("汇总表-%1.xlsx").arg(QString::fromUtf8(k.name)));
    // Removing the earlier run's file makes sure the opened workbook is the one written now.
    QFile::remove(path);
    reports::writeReportWorkbook(g, reports::defaultChartFigure(*g.definition), settings::glob().templateFolder(),
                                 path);

    xlsx::Workbook book = xlsx::Workbook::open(path);
    // The table sheet comes first, named after its number, and the chart sheet 图表 comes second.
    ASSERT_EQ(book.sheetNames(), QStringList({QStringLiteral("表%1").arg(k.number), QStringLiteral("图表")}));
    xlsx::Worksheet& s = book.sheet(1);
    expectGridCells(s, g);
    // last equals the grid's row count because grid row rows − 1 lands on sheet row rows; in the
    // empty case first and last are both 5.
    const int last = k.rows, first = k.firstFigureRow;
    const int n = xlsx::columnNumber(k.lastColumn);
    EXPECT_EQ(n, g.columnCount());
    EXPECT_EQ(s.text(first, 1), QStringLiteral("总计"));
    // The signature line two rows below the table, with its blanks.
    EXPECT_TRUE(s.isEmpty(last + 1, 1));
    EXPECT_EQ(s.text(last + 2, 1), reports::signatureLine(k.number));
    // The signature line is the sheet's last used row; nothing follows it.
    EXPECT_EQ(s.lastUsedRow(), last + 2);

    // The region column has no left border. When the total row is also the last row, as in the
    // empty case, its bottom is the medium outline and not a thin inner line.
    const auto a = styleOf(book, s, first, 1);
    EXPECT_EQ(a.bottom, last == first ? "medium" : "thin");
    EXPECT_EQ(a.left, "");
    EXPECT_EQ(a.fontName, "宋体");
    EXPECT_EQ(a.fontSize, 11);
    const auto b = styleOf(book, s, first, 2);
    EXPECT_EQ(b.left, "thin");
    EXPECT_EQ(b.bottom, last == first ? "medium" : "thin");
    // The last column keeps its thin left border, and the bottom row of the whole table, region
    // and figures alike, closes with a medium line.
    EXPECT_EQ(styleOf(book, s, first, n).left, "thin");
    EXPECT_EQ(styleOf(book, s, last, 1).bottom, "medium");
    EXPECT_EQ(styleOf(book, s, last, n).bottom, "medium");
    // The signature line stays outside the table and has no border.
    EXPECT_EQ(styleOf(book, s, last + 2, 1).bottom, "");
    // Every row from the total down to the last is 27 high.
    for (int r = first; r <= last; ++r)
        EXPECT_DOUBLE_EQ(s.rowHeight(r), 27) << r;

    const QList<Range> merges = s.mergedRanges();
    // The table text and the title are each merged across A to the last column; a two-heading
    // table also merges 地区 down rows 4 and 5.
    EXPECT_TRUE(merges.contains(Range::parse(QStringLiteral("A1:") + k.lastColumn + QStringLiteral("1"))));
    EXPECT_TRUE(merges.contains(Range::parse(QStringLiteral("A2:") + k.lastColumn + QStringLiteral("2"))));
    if (g.definition->twoHeadingRows) {
        EXPECT_TRUE(merges.contains(Range::parse(QStringLiteral("A4:A5"))));
    }

    // Print titles repeat rows 4 up to the row above 总计, so every heading row reappears on each
    // printed page.
    const xlsx::PrintLayout layout = xlsx::printLayout(book, s);
    EXPECT_TRUE(layout.landscape);
    EXPECT_EQ(layout.titleFirstRow, 4);
    EXPECT_EQ(layout.titleLastRow, first - 1);
    expectReadableOnA4(book, s, n);

    // The chart picture sits only on the chart sheet, never on the table sheet.
    EXPECT_EQ(book.sheet(2).pictureCount(), 1);
    EXPECT_EQ(s.pictureCount(), 0);
}

// Hubei: 13 cities, the heading "省直辖县" and its 4 counties, under the
// headings and the "总计" row.
INSTANTIATE_TEST_SUITE_P(
    Tables, SavedTable,
    ::testing::Values(SavedCase{"two-heading-rows", 1, kHubei, QStringLiteral("O"), 6, 6 + 13 + 1 + 4},
                      SavedCase{"counts", 12, kHubei, QStringLiteral("F"), 5, 5 + 13 + 1 + 4},
                      SavedCase{"directly-administered", 11, kHubei, QStringLiteral("L"), 5, 5 + 13 + 1 + 4},
                      SavedCase{"seven-columns", 4, kHubei, QStringLiteral("G"), 6, 6 + 13 + 1 + 4},
                      SavedCase{"empty", 22, SummaryScope{}, QStringLiteral("C"), 5, 5}),
    [](const ::testing::TestParamInfo<SavedCase>& param) {
        // A gtest parameter name may hold only letters, digits and underscores, so each hyphen in
        // the case name is swapped.
        std::string name = param.param.name;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

TEST(ReportWorkbook, CountsStayWholeNumbersAndTonnagesShowFourDecimals) {
    testsupport::TestHome home;
    writeHubei();
    const ReportGrid g = grid(1, kHubei);
    const QString path = kept(QStringLiteral("汇总表-formats.xlsx"));
    // Writes table 1 with chart figure 0 instead of the default one; only the cell formats are
    // checked here.
    reports::writeReportWorkbook(g, 0, settings::glob().templateFolder(), path);
    xlsx::Workbook book = xlsx::Workbook::open(path);
    xlsx::Worksheet& s = book.sheet(1);
    // 总计: 2 enterprises, 4.2346 万吨 (shown rounded, stored as the grid shows it).
    EXPECT_EQ(s.text(6, 2), QStringLiteral("2"));
    EXPECT_EQ(s.numberFormat(6, 2), QStringLiteral("General"));
    EXPECT_EQ(s.text(6, 3), QStringLiteral("4.2346"));
    EXPECT_EQ(s.numberFormat(6, 3), QStringLiteral("0.0000"));
    // 4.2346 is (30000.4 + 12345.6) / 10000, stored as a number and not as text.
    EXPECT_TRUE(s.isNumber(6, 3));
}

TEST(ReportChart, BarsOfTheRowsInGridOrderWithoutTotalOrHeadingRowsAndUnrounded) {
    testsupport::TestHome home;
    writeHubei();
    const ReportGrid g = grid(11, kHubei);
    // The chart comes back to the caller, who owns it, so the unique_ptr deletes it at the end of
    // the test.
    std::unique_ptr<QChart> chart(reports::makeReportChart(g, reports::defaultChartFigure(*g.definition)));
    auto* series = qobject_cast<QHorizontalBarSeries*>(chart->series().value(0));
    ASSERT_NE(series, nullptr);
    QBarSet* set = series->barSets().value(0);
    ASSERT_NE(set, nullptr);
    // Bars lie horizontally: the row names run down the left, the grid's
    // first row at the top, where the axis ends (its categories and the
    // bars are listed bottom-up).
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    QStringList categories = axis->categories();
    // Reversing the bottom-up category list gives the grid's top-down order.
    std::reverse(categories.begin(), categories.end());
    ASSERT_EQ(categories.size(), 13 + 4);
    ASSERT_EQ(set->count(), 17);
    // Maps a top-down position to the bottom-up bar set: with 17 bars, position 0 reads at(16).
    auto bar = [set](int topDown) { return set->at(set->count() - 1 - topDown); };
    EXPECT_FALSE(categories.contains(QStringLiteral("总计")));
    EXPECT_FALSE(categories.contains(QStringLiteral("省直辖县")));
    EXPECT_EQ(categories.first(), QStringLiteral("武汉市"));
    const int xiantao = int(categories.indexOf(QStringLiteral("仙桃市")));
    // 仙桃市 comes after the 13 cities because the 省直辖县 heading row gets no bar of its own.
    ASSERT_GE(xiantao, 13);
    // Bars keep the unrounded value, 12345.6 / 10000 = 1.23456, where the grid shows 1.2346.
    EXPECT_DOUBLE_EQ(bar(xiantao), 1.23456);
    EXPECT_DOUBLE_EQ(bar(0), 3.00004);
    EXPECT_EQ(chart->axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("万吨"));

    // Tables of enterprises and capacities: each column in its own unit.
    EXPECT_EQ(reports::figureUnit(*reports::reportByNumber(1), 0), QStringLiteral("户"));
    EXPECT_EQ(reports::figureUnit(*reports::reportByNumber(1), 1), QStringLiteral("万吨"));
}

TEST(ReportWorkbook, DefaultFileNameNamesTheRegionOrTheCorpsAndTheDay) {
    const QDate day(2026, 3, 7);
    const QString title = QStringLiteral("Skelvar汇总表--按仓房类型分仓房容量表");
    // The national scope adds no prefix, only the day as "(MM-dd)"; a provincial scope prefixes
    // the province name.
    EXPECT_EQ(reports::defaultReportFileName({QStringLiteral("国家汇总"), {}, {}, {}, {}}, title, day),
              title + QStringLiteral("(03-07)"));
    EXPECT_EQ(reports::defaultReportFileName(kHubei, title, day),
              QStringLiteral("湖北省") + title + QStringLiteral("(03-07)"));
    // A padded corps level is trimmed and used as the prefix, and the province field "x" is
    // ignored.
    EXPECT_EQ(reports::defaultReportFileName({QStringLiteral(" 新疆生产建设兵团 "), {}, QStringLiteral("x"), {}, {}},
                                             title, day),
              QStringLiteral("新疆生产建设兵团") + title + QStringLiteral("(03-07)"));
}

// The members, the test home among them, are built before SetUp runs, so writeHubei writes into
// this test's home. Test mode on Messages and Dialogs records boxes and file choices instead of
// showing them.
class WindowSave : public ::testing::Test {
  protected:
    void SetUp() override {
        writeHubei();
        settings::Session& s = settings::glob();
        s.summaryLevel = kHubei.level;
        s.summaryRegionCode = kHubei.regionCode;
        s.summaryProvince = kHubei.province;
        // The session is a shared global, so city and county are cleared to keep another test's
        // choice from narrowing the scope.
        s.summaryCity.clear();
        s.summaryCounty.clear();
        widgets::Messages::setTestMode(true);
        widgets::Messages::clearShown();
        widgets::Dialogs::setTestMode(true);
        widgets::Dialogs::clearRecorded();
    }
    testsupport::TestHome home;
};

TEST_F(WindowSave, WritesTheWorkbookWithTheChosenChartAndSaysSo) {
    // The window builds its grid and chart from the session scope when it is constructed.
    reports::SummaryTableWindow f(*reports::reportByNumber(11));
    ASSERT_TRUE(f.saveButton()->isEnabled());
    ASSERT_NE(f.chartView()->chart(), nullptr);
    EXPECT_EQ(f.chartColumn()->currentText(), QStringLiteral("合计"));
    f.chartColumn()->setCurrentIndex(2);  // 浅圆仓
    const QString path = kept(QStringLiteral("汇总表-window.xlsx"));
    QFile::remove(path);
    // The queued name is returned by the next file dialog in place of a user's choice.
    widgets::Dialogs::setNextFileNames({path});
    f.saveButton()->click();
    ASSERT_EQ(widgets::Dialogs::askedPaths().size(), 1);
    // The dialog was offered the default name: province, table title and today's day as MM-dd,
    // with the .xlsx extension.
    EXPECT_TRUE(widgets::Dialogs::askedPaths().first().endsWith(
        QStringLiteral("湖北省Skelvar汇总表--按仓房类型分仓房容量表(%1).xlsx")
            .arg(QDate::currentDate().toString(QStringLiteral("MM-dd")))));
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown().first().title, QStringLiteral("提示"));
    EXPECT_EQ(widgets::Messages::shown().first().text, QStringLiteral("保存成功！"));
    xlsx::Workbook book = xlsx::Workbook::open(path);
    // Sheet row 3 holds the same unit line as grid row 2 in the window's model.
    EXPECT_EQ(book.sheet(1).text(3, 1), f.grid()->model()->index(2, 0).data().toString());
    EXPECT_EQ(book.sheet(QStringLiteral("图表")).pictureCount(), 1);
}

TEST_F(WindowSave, AFailureLeavesTheChosenFileAsItWasAndSaysWhy) {
    // An existing file that the failed save must leave untouched.
    const QString path = home.file("mine.xlsx");
    QFile mine(path);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own file");
    mine.close();
    // A deployer removed the template.
    ASSERT_TRUE(
        QFile::remove(reports::reportTemplatePath(settings::glob().templateFolder(), *reports::reportByNumber(11))));
    // The window is created only after the template is gone, so pressing save reaches the writer
    // and fails there.
    reports::SummaryTableWindow f(*reports::reportByNumber(11));
    widgets::Dialogs::setNextFileNames({path});
    f.saveButton()->click();
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown().first().title, QStringLiteral("错误"));
    EXPECT_FALSE(widgets::Messages::shown().first().text.isEmpty());
    // Identical bytes show that the failed write never truncated or replaced the file the user
    // chose.
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("the user's own file"));

    // Cancelling the dialog writes nothing and says nothing.
    widgets::Messages::clearShown();
    // An empty name stands for a cancelled dialog.
    widgets::Dialogs::setNextFileNames({QString()});
    f.saveButton()->click();
    EXPECT_TRUE(widgets::Messages::shown().isEmpty());
}

TEST(ReportTemplates, EveryTableHasItsTemplateWithHeadingsAndPrintSetUp) {
    // Templates are read from the build home, the same templates the program copies from.
    const QString folder = QStringLiteral(SKELVAR_BUILD_HOME "/template/");
    for (const reports::ReportDefinition& d : reports::reportCatalogue()) {
        SCOPED_TRACE(d.className.toStdString());
        const QString path = reports::reportTemplatePath(folder, d);
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        xlsx::Workbook book = xlsx::Workbook::open(path);
        xlsx::Worksheet& s = book.sheet(1);
        EXPECT_EQ(s.text(1, 1), d.tableText());
        EXPECT_EQ(s.text(2, 1), d.title);
        EXPECT_EQ(s.text(4, 1), QStringLiteral("地区"));
        // Figure headings sit on row 5 when the table has two heading rows, otherwise on row 4
        // beside 地区.
        const int headingRow = d.twoHeadingRows ? 5 : 4;
        for (int i = 0; i < d.figures.size(); ++i)
            EXPECT_EQ(s.text(headingRow, i + 2), d.figures[i].heading);
        // A template holds exactly the table's columns, no more.
        EXPECT_EQ(s.lastUsedColumn(), d.columnCount());
        const xlsx::PrintLayout layout = xlsx::printLayout(book, s);
        EXPECT_TRUE(layout.landscape);
        // Templates are laid out landscape, one page wide, with print titles from row 4 down to
        // the last heading row.
        EXPECT_EQ(layout.fitToWidth, 1);
        EXPECT_EQ(layout.titleFirstRow, 4);
        EXPECT_EQ(layout.titleLastRow, headingRow);
    }
}

// Through the real program, as a script runs it.
int skelvar(const testsupport::TestHome& home, const QStringList& args, QString* err = nullptr) {
    const testsupport::ProgramRun r = testsupport::runAt(home, args);
    if (err)
        *err = r.err;
    return r.code;
}

TEST(ReportCommandWorkbook, OneTableWithItsChartSheetAndAllTablesWithTheirChartsBeside) {
    testsupport::TestHome home;
    writeHubei();
    const QStringList hubei = {"--level", "省级汇总", "--region", "420000"};
    QString err;
    const QString one = kept(QStringLiteral("report-11.xlsx"));
    // The error output is printed if the command fails, so the failing run says why.
    ASSERT_EQ(skelvar(home, QStringList{"report", "11"} + hubei + QStringList{"--out", one}, &err), 0)
        << err.toStdString();
    {
        xlsx::Workbook book = xlsx::Workbook::open(one);
        expectGridCells(book.sheet(1), grid(11, kHubei));
        EXPECT_EQ(book.sheet(QStringLiteral("图表")).pictureCount(), 1);
    }

    const QString all = kept(QStringLiteral("report-all.xlsx"));
    ASSERT_EQ(skelvar(home, QStringList{"report", "all"} + hubei + QStringList{"--out", all}, &err), 0)
        << err.toStdString();
    xlsx::Workbook book = xlsx::Workbook::open(all);
    // 28 sheets: a list sheet first, then one sheet for each of the 27 tables.
    ASSERT_EQ(book.sheetCount(), 28);
    xlsx::Worksheet& list = book.sheet(1);
    // Table n is on sheet n + 1, and the list names its title on row n + 1, column 2.
    for (int n = 1; n <= 27; ++n) {
        SCOPED_TRACE(n);
        const reports::ReportDefinition& d = *reports::reportByNumber(n);
        EXPECT_EQ(book.sheet(n + 1).name(), QStringLiteral("表%1").arg(n));
        EXPECT_EQ(list.text(n + 1, 2), d.title);
        xlsx::Worksheet& s = book.sheet(n + 1);
        EXPECT_EQ(s.pictureCount(), 1);
        EXPECT_EQ(s.text(1, 1), d.tableText());
        const ReportGrid g = grid(n, kHubei);
        expectGridCells(s, g);
        // The signature line comes two rows below the table, at grid row count + 2.
        EXPECT_EQ(s.text(int(g.cells.size()) + 2, 1), reports::signatureLine(n));
        expectReadableOnA4(book, s, d.columnCount());
        // The chart beside the table starts a page of its own.
        EXPECT_EQ(xlsx::printLayout(book, s).breakAfterColumns, QList<int>{d.columnCount() + 1});
    }
}

}  // namespace
