// Summary figures are sums of stored decimals. Added as floating point their
// last shown digit depends on the order of the rows (and two connections add
// their ranges in either order); kept exact they print the same every time,
// a half rounded away from zero.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

#include "ReportFixture.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPass.h"
#include "support/TestHome.h"

namespace {

using reports::ExactSum;

ExactSum sumOf(const std::vector<double>& values) {
    ExactSum s;
    for (double v : values)
        s += ExactSum::of(v);
    return s;
}

// Four warehouse capacities (tonnes) adding up to exactly 282,997.5 t,
// 28.29975 万吨, whose floating-point sum lands on either side of the
// half depending on the order.
const std::vector<double> kHalfway = {22015.4, 9841.9, 51155.5, 199984.7};

TEST(ExactSum, TheFixtureReallyDependsOnTheOrderWhenAddedAsFloatingPoint) {
    std::vector<double> v = kHalfway;
    std::sort(v.begin(), v.end());
    QStringList seen;
    do {
        const QString t = QString::asprintf("%.4f", std::accumulate(v.begin(), v.end(), 0.0) / 10000);
        if (!seen.contains(t))
            seen << t;
    } while (std::next_permutation(v.begin(), v.end()));
    EXPECT_EQ(seen.size(), 2) << seen.join(' ').toStdString();
}

TEST(ExactSum, EveryOrderGivesTheSameTextRoundedHalfAwayFromZero) {
    std::vector<double> v = kHalfway;
    std::sort(v.begin(), v.end());
    do {
        EXPECT_EQ(sumOf(v).scaledText(10000), "28.2998");
    } while (std::next_permutation(v.begin(), v.end()));
}

TEST(ExactSum, ScaledTextRoundsTheFifthDecimalHalfAwayFromZero) {
    struct Case {
        std::vector<double> values;
        qint64 divisor;
        const char* text;
    } cases[] = {
        {{282997.5}, 10000, "28.2998"},
        {{-282997.5}, 10000, "-28.2998"},
        {{282997.4}, 10000, "28.2997"},
        {{282997.6}, 10000, "28.2998"},
        {{0.5}, 10000, "0.0001"},        // the smallest half rounds up
        {{0.4}, 10000, "0.0000"},        // not zero, so not "0"
        {{-0.4}, 10000, "-0.0000"},      // as %.4f writes it
        {{0.1, 0.2}, 10000, "0.0000"},   // 0.30000000000000004 as doubles
        {{0.1, 0.2, 0.2}, 1, "0.5000"},  // exactly 0.5
        {{12345.65}, 1000, "12.3457"},   // metres shown as 千米
        {{12345.64}, 1000, "12.3456"},
        {{100000, -100000}, 10000, "0"},  // exactly zero
        {{}, 10000, "0"},
        {{1e15, 0.5}, 10000, "100000000000.0001"},                 // beyond what a double adds exactly
        {{9007199254740992.0, 1, 1}, 10000, "900719925474.0994"},  // 2^53 + 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(sumOf(c.values).scaledText(c.divisor), c.text) << c.text;
}

TEST(ExactSum, PlainTextIsAWholeNumberOrTheShortestDecimal) {
    ExactSum counted;
    for (int i = 0; i < 7; ++i)
        counted.addOne();
    EXPECT_EQ(counted.plainText(), "7");
    EXPECT_EQ(sumOf({55, 120, 3456}).plainText(), "3631");
    EXPECT_EQ(sumOf({-5, 2}).plainText(), "-3");
    EXPECT_EQ(sumOf({0.1, 0.2}).plainText(), "0.3");
    EXPECT_EQ(sumOf({}).plainText(), "0");
    EXPECT_DOUBLE_EQ(sumOf({0.1, 0.2}).value(), 0.3);
    EXPECT_DOUBLE_EQ(sumOf(kHalfway).value(10000), 28.29975);
}

// A value no survey holds (an infinity an old restore let in, a number
// beyond what a stored figure may be) is left out of every sum: printed as
// "inf" it would make every total above it meaningless.
TEST(ExactSum, ValuesNoSurveyHoldsAreLeftOut) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(sumOf({1e300, 5}).plainText(), "5");
    EXPECT_EQ(sumOf({inf, 1}).plainText(), "1");
    EXPECT_EQ(sumOf({-inf}).plainText(), "0");
    EXPECT_TRUE(sumOf({std::numeric_limits<double>::quiet_NaN()}).isZero());
    EXPECT_EQ(sumOf({9007199254740994.0, 2}).plainText(), "2");
    EXPECT_EQ(sumOf({9007199254740992.0}).plainText(), "9007199254740992");  // 2^53 itself is a figure
}

TEST(ExactSumInReports, AnInfiniteCapacityStoredByHandNeverReachesATotal) {
    testsupport::TestHome home;
    db::Connection c;
    testsupport::SampleEnterprise::plantRawRow(c, "tz_qiye", reporttest::split("qymc,qyzzjgdm,xzqhdm"), {"企业", "I00000001", "110101"});
    for (const auto& [cfbm, capacity] : {std::pair{"001", QVariant(2500)}, std::pair{"002", QVariant(0)}})
        testsupport::SampleEnterprise::plantRawRow(c, "tz_cangfang", reporttest::split("qyzzjgdm,kdbm,cfbm,cflxbh,shjcr"),
                           {"I00000001", "001", cfbm, "01", capacity});
    c.exec("UPDATE tz_cangfang SET shjcr = 1e999 WHERE cfbm = '002'");
    ASSERT_EQ(c.scalar("SELECT typeof(shjcr) FROM tz_cangfang WHERE cfbm = '002'").toString(), "real");
    const reports::SummaryScope national{"国家汇总", "", "", "", ""};
    const reports::ReportGrid g = reports::buildReport(c, *reports::reportByNumber(11), national);
    EXPECT_EQ(g.cells[g.totalRow][1], "0.2500");
    for (const QStringList& row : g.cells)
        for (const QString& cell : row)
            EXPECT_FALSE(cell.contains("inf", Qt::CaseInsensitive)) << cell.toStdString();
}

// The same database gives the same table whether its warehouses are read on
// one connection or in ranges on two, and the halfway figure rounds up.
TEST(ExactSumInReports, AHalfwayCapacitySplitOverEnterprisesPrintsTheSameEveryTime) {
    testsupport::TestHome home;
    db::Connection c;
    {
        db::Connection::Transaction t(c);
        for (int e = 0; e < 8; ++e) {
            const QString code = QStringLiteral("H%1").arg(e, 8, 10, QLatin1Char('0'));
            testsupport::SampleEnterprise::plantRawRow(c, "tz_qiye", reporttest::split("qymc,qyzzjgdm,xzqhdm"),
                               {QStringLiteral("企业%1").arg(e), code, "110101"});
            testsupport::SampleEnterprise::plantRawRow(c, "tz_cangfang", reporttest::split("qyzzjgdm,kdbm,cfbm,cflxbh,shjcr"),
                               {code, "001", "001", "01", kHalfway[e % kHalfway.size()] / 2});
        }
        t.commit();
    }
    ASSERT_TRUE(QFileInfo(c.settings().path).isFile());
    struct Restore {
        const int from = reports::setParallelFrom(0);
        ~Restore() { reports::setParallelFrom(from); }
    } restore;
    const reports::SummaryScope national{"国家汇总", "", "", "", ""};
    const reports::ReportDefinition& table = *reports::reportByNumber(11);  // capacity by warehouse kind
    for (int from : {std::numeric_limits<int>::max(), 0, 0, 0}) {
        reports::setParallelFrom(from);
        const reports::ReportGrid g = reports::buildReport(c, table, national);
        // Columns: 地区, 合计, 平房仓, ...; 北京市 is the first province.
        EXPECT_EQ(g.cells[g.totalRow][1], "28.2998");
        EXPECT_EQ(g.cells[g.totalRow][2], "28.2998");
        EXPECT_EQ(g.cells[g.firstDataRow()][2], "28.2998") << g.cells[g.firstDataRow()][0].toStdString();
        EXPECT_DOUBLE_EQ(g.values[0][1], 28.29975);
    }
}

}  // namespace
