// The summary chart read as a person reads it: every row name whole and
// apart from the others (31 provinces, long enterprise names), the column's
// own unit under the values, whole-number ticks for counts, and the saved
// workbook's chart sheet on one landscape page. The national charts are
// kept under build/test-output/charts/ for people to look at.
#include <gtest/gtest.h>

#include <QBarCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QFile>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPainter>
#include <QValueAxis>

#include <cmath>
#include <memory>

#include "ReportFixture.h"
#include "db/Connection.h"
#include "reports/output/ReportChart.h"
#include "reports/ReportEngine.h"
#include "reports/output/ReportWorkbook.h"
#include "settings/Glob.h"
#include "support/TestHome.h"
#include "xlsx/PrintLayout.h"
#include "xlsx/Workbook.h"

namespace {

using reports::ReportGrid;
using reports::SummaryScope;

// The national scope leaves the region code and the three region names empty, so no row is
// filtered by region.
const SummaryScope kNational{QStringLiteral("国家汇总"), {}, {}, {}, {}};
const SummaryScope kGulou{QStringLiteral("县级汇总"), QStringLiteral("320106"), QStringLiteral("江苏省"),
                          QStringLiteral("南京市"), QStringLiteral("鼓楼区")};

// Each name here is longer than any province name, which is what lets the county chart ask for a
// wider size than the national one.
const QStringList kLongNames = {
    QStringLiteral("中央储备粮南京直属库有限公司鼓楼粮食仓储物流分库"),
    QStringLiteral("江苏省粮食集团南京鼓楼粮油收储加工与中转有限责任公司"),
    QStringLiteral("南京市鼓楼区国家粮食和物资储备应急保障中心粮库"),
    QStringLiteral("南京鼓楼某某农业发展股份有限公司粮食烘干与仓储服务站"),
};

// Four enterprises of 鼓楼区 whose names are long enough to be cut anywhere
// a label has a fixed width.
void writeLongNames() {
    db::Connection c;
    // Values are matched to these columns by position. The loop gives codes L00000000 to L00000003
    // and capacities of 10000 to 40000 for i = 0..3, all under county code 320106.
    const QStringList q = reporttest::split("qymc,qyzzjgdm,xzqhdm,sheng,shi,xian,qyxzbh,cfzcr");
    for (int i = 0; i < kLongNames.size(); ++i)
        testsupport::SampleEnterprise::plantRawRow(c, "tz_qiye", q,
                           {kLongNames[i], QStringLiteral("L0000000%1").arg(i), "320106", "江苏省", "南京市", "鼓楼区",
                            "01", 10000 * (i + 1)});
}

// Builds the summary grid of the numbered table over whatever survey rows the current test home
// holds.
ReportGrid grid(int number, const SummaryScope& scope) {
    db::Connection c;
    return reports::buildReport(c, *reports::reportByNumber(number), scope);
}

// Records one text item as the scene shows it: its plain text, its box in scene coordinates and
// its visibility.
struct ShownText {
    QString text;
    QRectF rect;
    bool visible;
};

// The chart laid out and painted at the size it asks for, as the window,
// the workbook picture and the PDF draw it; returns every text it shows.
QList<ShownText> shownTexts(const ReportGrid& g, int figure, const QString& keepAs = {}) {
    // The chart, its scene rect and the picture all use this one size, so every box read back can
    // be checked against the same frame.
    const QSize size = reports::reportChartSize(g, figure);
    QGraphicsScene scene;
    // Once added, the chart belongs to the local scene and is destroyed with it.
    QChart* chart = reports::makeReportChart(g, figure);
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    scene.setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
    // Handles the posted layout requests first, so the labels have their final positions before
    // they are painted and read.
    QCoreApplication::sendPostedEvents();
    chart->layout()->activate();
    // Format_ARGB32 starts uninitialised, so the image is filled white before the scene is drawn
    // onto it.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter is scoped so that it ends before the image is saved.
        QPainter p(&image);
        scene.render(&p);
    }
    // The picture is written to the output folder only when the caller names a file.
    if (!keepAs.isEmpty())
        image.save(testsupport::outputFolder(QStringLiteral("charts")) + keepAs);
    QList<ShownText> out;
    // Only items that are QGraphicsTextItem are returned, so text drawn any other way is not seen
    // by the checks.
    for (QGraphicsItem* item : scene.items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item))
            out.append({t->toPlainText(), t->sceneBoundingRect(), t->isVisible()});
    return out;
}

// Entry 0 of values belongs to the total row, so entry i goes with cell row totalRow + i. Rows
// with no values are skipped, and names are trimmed because the grid pads them; the CSV, for
// example, shows "乙粮库    ".
QStringList rowNames(const ReportGrid& g) {
    QStringList names;
    for (int i = 1; i < g.values.size(); ++i)
        if (!g.values[i].isEmpty())
            names << g.cells[g.totalRow + i][0].trimmed();
    return names;
}

struct NamesCase {
    const char* name;
    int table;
    SummaryScope scope;
    int rows;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const NamesCase& k, std::ostream* os) { *os << k.name; }

class ChartNames : public ::testing::TestWithParam<NamesCase> {};

// Each row name must be shown exactly once, visible, inside the chart's own size, and must not
// overlap any other name.
TEST_P(ChartNames, EveryRowNameShowsWholeApartAndInsideTheChart) {
    const NamesCase& k = GetParam();
    testsupport::TestHome home;
    writeLongNames();
    const ReportGrid g = grid(k.table, k.scope);
    const QStringList names = rowNames(g);
    ASSERT_EQ(names.size(), k.rows);
    const int figure = reports::defaultChartFigure(*g.definition);
    const QSize size = reports::reportChartSize(g, figure);
    // Each case's picture is kept as <case name>.png for people to look at.
    const QList<ShownText> texts = shownTexts(g, figure, QStringLiteral("%1.png").arg(QString::fromUtf8(k.name)));
    QList<QRectF> labels;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        int found = 0;
        for (const ShownText& t : texts)
            if (t.text == name) {
                ++found;
                EXPECT_TRUE(t.visible);
                EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).contains(t.rect));
                labels << t.rect;
            }
        // If found is 0, the name was cut or changed. If it is 2, the name was drawn twice.
        EXPECT_EQ(found, 1);
    }
    for (const ShownText& t : texts) {
        // Any text shortened with three dots or the single ellipsis character fails here,
        // whichever label it belongs to.
        EXPECT_FALSE(t.text.contains(QStringLiteral("...")) || t.text.contains(QChar(0x2026))) << t.text.toStdString();
    }
    // The title names the table and the column, whole.
    const QString column = g.definition->figures[figure].heading;
    int titled = 0;
    for (const ShownText& t : texts)
        if (t.text.contains(g.definition->title) && t.text.contains(column))
            ++titled;
    // Exactly one text holds both the table title and the chosen column's heading.
    EXPECT_EQ(titled, 1);
    // One line each, none over another.
    for (int i = 0; i < labels.size(); ++i)
        for (int j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(labels[i].intersects(labels[j])) << names.value(i).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Charts, ChartNames,
    ::testing::Values(NamesCase{"national-31-provinces", 11, kNational, 31},
                      NamesCase{"national-enterprise-counts", 1, kNational, 31},
                      NamesCase{"county-long-enterprise-names", 1, kGulou, 4},
                      NamesCase{"xinjiang-corps", 11, {QStringLiteral("新疆生产建设兵团"), {}, {}, {}, {}}, 14}),
    [](const auto& param) {
        QString n = QString::fromUtf8(param.param.name);
        return n.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

TEST(ReportChart, GrowsWithItsRowsAndItsLongestName) {
    testsupport::TestHome home;
    writeLongNames();
    const ReportGrid national = grid(11, kNational);
    const ReportGrid county = grid(1, kGulou);
    const ReportGrid hubei =
        grid(11, {QStringLiteral("省级汇总"), QStringLiteral("420000"), QStringLiteral("湖北省"), {}, {}});
    const QSize n = reports::reportChartSize(national, 0), c = reports::reportChartSize(county, 0),
                h = reports::reportChartSize(hubei, 0);
    EXPECT_GT(n.height(), h.height());  // 31 rows against 17
    // At least 20 pixels per row: 31 provinces need a height of 620 or more.
    EXPECT_GE(n.height(), 31 * 20);
    EXPECT_GT(c.width(), n.width());  // the enterprise names are longer than any province's
    // A third argument of 200 still gives a positive width, but a narrower one than the default
    // for the same grid.
    EXPECT_GT(reports::reportChartSize(national, 0, 200).width(), 0);
    EXPECT_LT(reports::reportChartSize(national, 0, 200).width(), n.width());
}

TEST(ReportChart, TheValueAxisNamesTheChosenColumnsOwnUnit) {
    struct Case {
        int table;
        int figure;
        const char* unit;
    };
    // Each case pairs a table and column with the single unit its value axis must name.
    for (const Case& k : {Case{1, 0, "户"}, Case{1, 1, "万吨"}, Case{1, 3, "万吨"}, Case{6, 2, "户"}, Case{8, 0, "人"},
                          Case{9, 0, "千米"}, Case{9, 1, "千米"}, Case{9, 2, "个"}, Case{9, 3, "台/套"},
                          Case{9, 4, "万吨/小时"}, Case{9, 5, "台/套"}, Case{9, 6, "万平方米"},
                          Case{10, 3, "万吨/小时"}, Case{12, 1, "个"}, Case{17, 0, "万吨"}}) {
        const reports::ReportDefinition& d = *reports::reportByNumber(k.table);
        EXPECT_EQ(reports::figureUnit(d, k.figure), QString::fromUtf8(k.unit)) << k.table << "/" << k.figure;
    }
    // And no column of any table gets a list of units.
    for (const reports::ReportDefinition& d : reports::reportCatalogue())
        for (int i = 0; i < d.figures.size(); ++i)
            EXPECT_FALSE(reports::figureUnit(d, i).contains(QStringLiteral("、"))) << d.number << "/" << i;
}

TEST(ReportChart, CountsTickOnWholeNumbersOnly) {
    testsupport::TestHome home;
    writeLongNames();
    struct Case {
        int table;
        SummaryScope scope;
        int figure;
        bool whole;
    };
    // One enterprise per row (0.50 户 was a tick), a national count, and
    // tonnages that keep their decimals.
    for (const Case& k : {Case{1, kGulou, 0, true}, Case{12, kNational, 0, true}, Case{6, kGulou, 0, true},
                          Case{1, kGulou, 1, false}}) {
        SCOPED_TRACE(k.table);
        const ReportGrid g = grid(k.table, k.scope);
        std::unique_ptr<QChart> chart(reports::makeReportChart(g, k.figure));
        // The values lie along the horizontal axis, and it must be a QValueAxis for the tick
        // checks to apply.
        auto* axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(reports::isWholeFigure(*g.definition, k.figure), k.whole);
        // Tonnage columns are only checked for not being whole; their axis keeps its decimals and
        // is not examined.
        if (!k.whole)
            continue;
        ASSERT_GE(axis->tickCount(), 2);
        // For example, min 0, max 4 and 5 ticks give a step of (4 − 0) / 4 = 1, which passes. Max
        // 2 with 5 ticks gives 0.5, which fails both checks below.
        const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
        EXPECT_EQ(axis->min(), 0);
        EXPECT_GE(step, 1);
        EXPECT_EQ(step, std::floor(step));
        for (const ShownText& t : shownTexts(g, k.figure)) {
            bool number = false;
            t.text.toDouble(&number);
            if (number) {
                // Any shown text that parses as a number, whether a tick or a value, must have no
                // decimal point.
                EXPECT_FALSE(t.text.contains(QLatin1Char('.'))) << t.text.toStdString();
            }
        }
    }
}

TEST(ReportWorkbook, TheChartSheetHoldsTheWholeChartAndPrintsOnOneLandscapePage) {
    testsupport::TestHome home;
    const ReportGrid g = grid(11, kNational);
    const QString path =
        testsupport::outputFolder(QStringLiteral("workbook")) + QStringLiteral("汇总表-national-chart.xlsx");
    // The old file is removed so the checks below can only read what this run wrote.
    QFile::remove(path);
    reports::writeReportWorkbook(g, 0, settings::glob().templateFolder(), path);
    xlsx::Workbook book = xlsx::Workbook::open(path);
    xlsx::Worksheet& charts = book.sheet(QStringLiteral("图表"));
    EXPECT_EQ(charts.pictureCount(), 1);
    const xlsx::PrintLayout layout = xlsx::printLayout(book, charts);
    EXPECT_TRUE(layout.landscape);
    EXPECT_EQ(layout.fitToWidth, 1);
    EXPECT_EQ(layout.fitToHeight, 1);
    EXPECT_EQ(layout.paperSize, xlsx::kPaperA4);
    // "&P" is the spreadsheet footer code for the page number.
    EXPECT_TRUE(layout.footer.contains(QStringLiteral("&P")));
    // The picture is the chart at the size it asks for.
    const QImage picture = QImage::fromData(reports::reportChartPng(g, 0));
    // The embedded PNG has the chart's own size, so the chart is neither scaled nor cropped in the
    // workbook.
    EXPECT_EQ(picture.size(), reports::reportChartSize(g, 0));
}

}  // namespace
