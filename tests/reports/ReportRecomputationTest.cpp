// Every summary table at every level, recomputed cell by cell with plain
// SQL written here from the table descriptions (not from the engine or its
// catalogue), and the sums that must agree across levels.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>
#include <limits>

#include "ReportFixture.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportEngine.h"
#include "support/TestHome.h"

namespace {

using reports::SummaryScope;

// One expected figure column: over enterprises (q), warehouses (w) or
// tanks (t), the total of `value` over the rows meeting `where`, divided by
// `divisor` for display.
struct Col {
    // 'q' reads enterprises and 'w' warehouses; figure() treats every other letter, 't' included,
    // as tanks.
    char source;
    // SQL expression fed to total() in figure(); "1" turns the column into a count of matching
    // rows.
    QString value;
    // SQL condition that figure() wraps in parentheses and ANDs after the row-key match, so an OR
    // inside it cannot leak out.
    QString where;
    // figure() returns raw totals; only shown() divides by this, so 1 keeps whole counts and any
    // other value prints four decimals.
    double divisor;
};

// SQLite orders any text above every number, so a text value in a numeric column would pass "> 0"
// or ">= 2011" tests; this typeof guard keeps such cells out of the bands, years and positive
// flags.
QString num(const QString& column) {
    return QStringLiteral("(typeof(%1) = 'integer' OR typeof(%1) = 'real')").arg(column);
}

// Builds a quoted IN list, e.g. inList("q.lsgx", {"01", "02"}) gives "q.lsgx IN ('01','02')"; the
// values are written in as they stand.
QString inList(const QString& column, const QStringList& values) {
    QStringList quoted;
    for (const QString& v : values)
        quoted << QLatin1Char('\'') + v + QLatin1Char('\'');
    return column + QStringLiteral(" IN (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Tables 1 to 5: (count, capacity) pairs, the first pair over all headings.
QList<Col> pairs(const QString& column, const QStringList& values, bool total) {
    QList<Col> cols;
    // The leading total pair uses the IN list, so a row whose code is outside the listed headings
    // counts in no column, total included.
    if (total)
        cols << Col{'q', "1", inList("q." + column, values), 1}
             << Col{'q', "q.cfzcr", inList("q." + column, values), 1e4};
    for (const QString& v : values)
        cols << Col{'q', "1", "q." + column + " = '" + v + "'", 1}
             << Col{'q', "q.cfzcr", "q." + column + " = '" + v + "'", 1e4};
    return cols;
}

// One column per listed value, plus an optional leading total over the whole list; the column name
// is prefixed with the source letter, e.g. 'w' and "cflxbh" give "w.cflxbh".
QList<Col> codes(char source, const QString& value, double divisor, const QString& column, const QStringList& values,
                 bool total) {
    const QString c = QString(QLatin1Char(source)) + "." + column;
    QList<Col> cols;
    if (total)
        cols << Col{source, value, inList(c, values), divisor};
    for (const QString& v : values)
        cols << Col{source, value, c + " = '" + v + "'", divisor};
    return cols;
}

// Five count columns: all positive values first, then (0,a], (a,b], (b,c) and [c, ∞). With cfzcr
// bands 25000/50000/100000, 50000 lands in the third column and 100000 in the fifth, so each bound
// is counted exactly once and the four bands add up to the first.
QList<Col> bands(const QString& column, double a, double b, double c) {
    const QString x = "q." + column, n = num(x);
    return {Col{'q', "1", n + " AND " + x + " > 0", 1},
            Col{'q', "1", QStringLiteral("%1 AND %2 > 0 AND %2 <= %3").arg(n, x).arg(a), 1},
            Col{'q', "1", QStringLiteral("%1 AND %2 > %3 AND %2 <= %4").arg(n, x).arg(a).arg(b), 1},
            Col{'q', "1", QStringLiteral("%1 AND %2 > %3 AND %2 < %4").arg(n, x).arg(b).arg(c), 1},
            Col{'q', "1", QStringLiteral("%1 AND %2 >= %3").arg(n, x).arg(c), 1}};
}

// Five build-year columns summed and divided by 1e4; years below 1, or stored as text, fall in
// none of them.
QList<Col> years(char source, const QString& value) {
    const QString y = QString(QLatin1Char(source)) + ".jsnd", n = num(y);
    return {Col{source, value, n + " AND " + y + " BETWEEN 1 AND 1980", 1e4},
            Col{source, value, n + " AND " + y + " BETWEEN 1981 AND 1990", 1e4},
            Col{source, value, n + " AND " + y + " BETWEEN 1991 AND 2000", 1e4},
            Col{source, value, n + " AND " + y + " BETWEEN 2001 AND 2010", 1e4},
            Col{source, value, n + " AND " + y + " >= 2011", 1e4}};
}

// By default a column counts only where the flag equals 1; with positive set, any numeric value
// above 0 counts. Every column is divided by 1e4.
QList<Col> flags(char source, const QString& value, const QStringList& columns, bool positive = false) {
    QList<Col> cols;
    for (const QString& f : columns) {
        const QString c = QString(QLatin1Char(source)) + "." + f;
        cols << Col{source, value, positive ? num(c) + " AND " + c + " > 0" : c + " = 1", 1e4};
    }
    return cols;
}

// Expected figure columns of table 1 to 27 in grid order, since each test row is compared position
// by position; any other number gives no columns.
QList<Col> expectedColumns(int table) {
    const QStringList states = {"01", "02", "03", "04", "05", "06"};
    switch (table) {
        case 1:
            return pairs("qyxzbh", {"01", "02", "03", "04", "05", "99"}, true);
        case 2:
            return pairs("lsgx", {"中央企业", "地方企业", "其他"}, true);
        case 3:
            return pairs("jyywlxbh", {"01", "02", "03", "04", "05"}, true);
        case 4: {
            QList<Col> cols;
            for (const char* f : {"gnsx_wljd", "gnsx_zxlk", "gnsx_qt"})
                cols << Col{'q', "1", QStringLiteral("q.%1 = 1").arg(f), 1}
                     << Col{'q', "q.cfzcr", QStringLiteral("q.%1 = 1").arg(f), 1e4};
            return cols;
        }
        case 5:
            return pairs("yqmc",
                         {"中国储备粮管理总公司", "中粮集团有限责任公司", "中国中纺集团公司", "新疆生产建设兵团",
                          "黑龙江省农垦总局"},
                         true);
        case 6:
            return bands("cfzcr", 25000, 50000, 100000);
        case 7:
            return bands("ygzcr", 3000, 25000, 50000);
        case 8: {
            QList<Col> cols;
            for (const char* c : {"cyry", "bgy", "czlybgy", "jhyy", "czlyzljyy"})
                cols << Col{'q', QStringLiteral("q.") + c, "1 = 1", 1};
            return cols;
        }
        case 9:
            return {Col{'q', "q.tlzyx", "1 = 1", 1000}, Col{'q', "q.yxcd", "1 = 1", 1000},
                    Col{'q', "q.zymt", "1 = 1", 1},     Col{'q', "q.hgsbsl", "1 = 1", 1},
                    Col{'q', "q.hgnl", "1 = 1", 1e4},   Col{'q', "q.gwlqj", "1 = 1", 1},
                    Col{'q', "q.dp", "1 = 1", 1e4}};
        case 10: {
            QList<Col> cols;
            for (const char* c : {"js_tl", "js_gl", "js_sl", "js_qt", "fs_tl", "fs_gl", "fs_sl", "fs_qt"})
                cols << Col{'q', QStringLiteral("q.") + c, "1 = 1", 1e4};
            return cols;
        }
        case 11:
            // The value order here is the column order the grid is expected to use, not sorted
            // order.
            return codes('w', "w.shjcr", 1e4, "cflxbh", {"01", "02", "03", "05", "04", "07", "08", "09", "99", "06"},
                         true);
        case 12:
            // Tables 12, 13, 18 and 19 have no leading total column.
            return codes('t', "1", 1, "ygggbh", {"01", "02", "03", "04", "05"}, false);
        case 13:
            return codes('t', "t.shjgr", 1e4, "ygggbh", {"01", "02", "03", "04", "05"}, false);
        case 14:
            return codes('w', "1", 1, "cfztbh", states, true);
        case 15:
            return codes('w', "w.shjcr", 1e4, "cfztbh", states, true);
        case 16:
            return codes('t', "1", 1, "ygztbh", states, true);
        case 17:
            return codes('t', "t.shjgr", 1e4, "ygztbh", states, true);
        case 18:
            return codes('w', "w.shjcr", 1e4, "cfsyqkbh", {"01", "02", "03", "04"}, false);
        case 19:
            return codes('t', "t.shjgr", 1e4, "ygsyqkbh", {"01", "02", "03", "04"}, false);
        case 20:
            return codes('w', "w.shjcr", 1e4, "zyywbh", states, true);
        case 21:
            return codes('t', "t.shjgr", 1e4, "zyywbh", states, true);
        case 22:
            return {Col{'w', "w.shjcr", num("w.szbj") + " AND w.szbj = 0", 1e4},
                    Col{'w', "w.shjcr", num("w.szbj") + " AND w.szbj = 1", 1e4}};
        case 23:
            return flags('w', "w.shjcr", {"jsjcw", "jxtf", "hlxz", "dwcl", "qtcl", "qtjs"});
        case 24:
            return flags('q', "q.cfzcr", {"ywglxt_y", "ccbgxt_y", "zdhzyxt_y", "ycjgxt_y", "qtxt_y"}, true);
        case 25:
            return flags('t', "t.shjgr", {"jrzz", "cwzz", "ywzz", "qtzz"});
        case 26:
            return years('w', "w.shjcr");
        case 27:
            return years('t', "t.shjgr");
    }
    return {};
}

// Text a cell should show: exact zero is "0" whatever the divisor, a divided figure keeps four
// decimals (12345 / 1e4 gives "1.2345"), and an undivided one is rounded to a whole number (7
// gives "7").
QString shown(double v, double divisor) {
    const double x = v / divisor;
    if (x == 0)
        return QStringLiteral("0");
    if (divisor != 1)
        return QString::asprintf("%.4f", x);
    return QString::number(static_cast<qint64>(std::llround(x)));
}

// key matches m.rk for figure rows; a heading row only carries a name, and all its figure cells
// are expected empty.
struct ExpectedRow {
    QString key;
    QString name;
    bool heading = false;
};

// Rows of a level and the enterprises (first record of each code) behind
// each row key, into the temporary table m(rk, code, rid).
class Oracle {
  public:
    // Dropping first lets a second Oracle on the same connection start from an empty m.
    explicit Oracle(db::Connection& c) : c_(c) {
        c_.exec("DROP TABLE IF EXISTS temp.m");
        c_.exec("CREATE TEMP TABLE m (rk TEXT, code TEXT, rid INTEGER)");
    }

    // Clears m, then lists the rows of the scope's level in display order and maps each counted
    // enterprise to the key of its row. Names get four trailing spaces. A level not handled below,
    // or a region code that is not six characters, gives no rows and an empty m.
    QList<ExpectedRow> rows(const SummaryScope& s) {
        c_.exec("DELETE FROM temp.m");
        // Only the lowest rowid of each enterprise code counts, so repeated records of one
        // enterprise are counted once.
        const QString first = "q.rowid IN (SELECT min(rowid) FROM tz_qiye GROUP BY qyzzjgdm)";
        const QString level = s.level;
        const QString r = s.regionCode;
        QList<ExpectedRow> out;
        auto list = [&](const QString& sql, const QVariantList& params, const QString& indent = {}) {
            for (const db::Row& row : c_.query(sql, params))
                out.append({row.text(0), indent + row.text(1) + "    ", false});
        };
        // The join with county drops enterprises whose county code is unknown; provinces match on
        // the first two digits.
        if (level == "国家汇总") {
            list("SELECT 代码, 名称 FROM province ORDER BY 代码", {});
            c_.exec(
                "INSERT INTO m SELECT p.代码, q.qyzzjgdm, q.rowid FROM tz_qiye q JOIN county c ON c.代码 = q.xzqhdm "
                "JOIN province p ON substr(p.代码, 1, 2) = substr(q.xzqhdm, 1, 2) WHERE " +
                first);
        } else if (level == "省级汇总" && r.size() == 6) {
            // For region "320000" this is "32". Ordinary cities come first, then a 省直辖县 heading if
            // the province has one, then its directly administered counties, indented under it.
            const QString p2 = r.left(2);
            list("SELECT 代码, 名称 FROM city WHERE 代码 LIKE ? || '%' AND 名称 NOT LIKE '%直辖县%' ORDER BY 代码",
                 {p2});
            if (c_.scalar("SELECT count(*) FROM city WHERE 代码 LIKE ? || '%' AND 名称 = '省直辖县'", {p2}).toInt() > 0)
                out.append({"", "省直辖县    ", true});
            list("SELECT 代码, 名称 FROM county WHERE 代码 LIKE ? || '%' AND 省直管县标识 = 1 ORDER BY 代码", {p2},
                 "      ");
            // Enterprises in ordinary counties are keyed by their city, matched on the first four
            // digits.
            c_.exec(
                "INSERT INTO m SELECT ci.代码, q.qyzzjgdm, q.rowid FROM tz_qiye q "
                "JOIN county c ON c.代码 = q.xzqhdm AND c.省直管县标识 = 0 "
                "JOIN city ci ON substr(ci.代码, 1, 4) = substr(q.xzqhdm, 1, 4) "
                "WHERE substr(q.xzqhdm, 1, 2) = ? AND " +
                    first,
                {p2});
            // Enterprises in directly administered counties are keyed by the county itself,
            // matching the indented rows.
            c_.exec(
                "INSERT INTO m SELECT c.代码, q.qyzzjgdm, q.rowid FROM tz_qiye q "
                "JOIN county c ON c.代码 = q.xzqhdm AND c.省直管县标识 = 1 "
                "WHERE substr(q.xzqhdm, 1, 2) = ? AND " +
                    first,
                {p2});
        } else if (level == "地级汇总" && r.size() == 6) {
            list("SELECT 代码, 名称 FROM county WHERE 代码 LIKE ? || '%' AND 省直管县标识 = 0 ORDER BY 代码",
                 {r.left(4)});
            // Counties of every kind under the four digits go into m, but only the listed keys are
            // ever read, so enterprises in directly administered counties add nothing at this
            // level.
            c_.exec(
                "INSERT INTO m SELECT c.代码, q.qyzzjgdm, q.rowid FROM tz_qiye q JOIN county c ON c.代码 = q.xzqhdm "
                "WHERE substr(q.xzqhdm, 1, 4) = ? AND " +
                    first,
                {r.left(4)});
        } else if (level == "县级汇总" && r.size() == 6) {
            // One row per enterprise, keyed by its code and ordered by name and then code.
            list("SELECT q.qyzzjgdm, q.qymc FROM tz_qiye q JOIN county c ON c.代码 = q.xzqhdm WHERE q.xzqhdm = ? AND " +
                     first + " ORDER BY q.qymc, q.qyzzjgdm",
                 {r});
            c_.exec(
                "INSERT INTO m SELECT q.qyzzjgdm, q.qyzzjgdm, q.rowid FROM tz_qiye q JOIN county c ON c.代码 = "
                "q.xzqhdm "
                "WHERE q.xzqhdm = ? AND " +
                    first,
                {r});
        } else if (level == "新疆生产建设兵团" || level == "黑龙江省农垦总局") {
            // Rows come from the 分公司 table; enterprises are keyed by q.fgs and need no county
            // match.
            list("SELECT 分公司, 分公司 FROM 分公司 WHERE 公司 = ? ORDER BY rowid", {level});
            c_.exec("INSERT INTO m SELECT q.fgs, q.qyzzjgdm, q.rowid FROM tz_qiye q WHERE q.yqmc = ? AND " + first,
                    {level});
        }
        return out;
    }

    // The raw figure of one row key (or, with an empty key, of every shown row).
    double figure(const Col& col, const QString& key, const QStringList& shownKeys) {
        QString from;
        switch (col.source) {
            case 'q':
                from = "tz_qiye q JOIN m ON m.rid = q.rowid";
                break;
            case 'w':
                from = "tz_cangfang w JOIN m ON m.code = w.qyzzjgdm";
                break;
            default:
                from = "tz_youguan t JOIN m ON m.code = t.qyzzjgdm";
                break;
        }
        if (!key.isEmpty())
            return c_
                .scalar("SELECT total(" + col.value + ") FROM " + from + " WHERE m.rk = ? AND (" + col.where + ")",
                        {key})
                .toDouble();
        double sum = 0;
        for (const QString& k : shownKeys)
            sum += figure(col, k, {}) / col.divisor;
        return sum * col.divisor;
    }

  private:
    db::Connection& c_;
};

QList<SummaryScope> scopes() {
    // Covers every level once or more, including a county under 省直辖县 and the two corps levels.
    return {{"国家汇总", "", "", "", ""},
            {"省级汇总", "320000", "江苏省", "", ""},
            {"省级汇总", "420000", "湖北省", "", ""},
            {"省级汇总", "110000", "北京市", "", ""},
            {"地级汇总", "320100", "江苏省", "南京市", ""},
            {"地级汇总", "320300", "江苏省", "徐州市", ""},
            {"地级汇总", "350100", "福建省", "福州市", ""},
            {"县级汇总", "320106", "江苏省", "南京市", "鼓楼区"},
            {"县级汇总", "320302", "江苏省", "徐州市", "鼓楼区"},
            {"县级汇总", "429004", "湖北省", "省直辖县", "仙桃市"},
            {"新疆生产建设兵团", "", "", "", ""},
            {"黑龙江省农垦总局", "", "", "", ""}};
}

class ReportRecomputation : public ::testing::Test {
  protected:
    // Each test starts from the survey written into c.
    void SetUp() override { reporttest::writeSurvey(c); }
    // Declared before c, so home is constructed first and destroyed last.
    testsupport::TestHome home;
    db::Connection c;
};

TEST_F(ReportRecomputation, EveryTableAtEveryLevelMatchesPlainSql) {
    Oracle oracle(c);
    QList<const reports::ReportDefinition*> all;
    for (const reports::ReportDefinition& d : reports::reportCatalogue())
        all << &d;
    int compared = 0;
    for (const SummaryScope& scope : scopes()) {
        // Heading rows are left out of keys, so they add nothing to the expected total.
        const QList<ExpectedRow> rows = oracle.rows(scope);
        QStringList keys;
        for (const ExpectedRow& r : rows)
            if (!r.heading)
                keys << r.key;
        // All 27 tables are built in one call for the scope; grid t-1 holds table t.
        const QList<reports::ReportGrid> grids = reports::buildReports(c, all, scope);
        ASSERT_EQ(grids.size(), 27);
        for (int t = 1; t <= 27; ++t) {
            const reports::ReportGrid& g = grids[t - 1];
            const QList<Col> cols = expectedColumns(t);
            const QString where = QStringLiteral("%1 %2, table %3").arg(scope.level, scope.regionCode).arg(t);
            // One extra column holds the row names.
            ASSERT_EQ(g.columnCount(), cols.size() + 1) << where.toStdString();
            ASSERT_EQ(g.cells.size(), g.firstDataRow() + rows.size()) << where.toStdString();
            QStringList total = {"总计"};
            for (const Col& col : cols)
                total << shown(oracle.figure(col, {}, keys), col.divisor);
            // The expected total line is "总计" followed by the summed figures of all shown rows.
            EXPECT_EQ(g.cells[g.totalRow], total) << where.toStdString();
            for (int i = 0; i < rows.size(); ++i) {
                QStringList line = {rows[i].name};
                for (const Col& col : cols)
                    line << (rows[i].heading ? QString() : shown(oracle.figure(col, rows[i].key, {}), col.divisor));
                ASSERT_EQ(g.cells[g.firstDataRow() + i], line) << where.toStdString() << " row " << i;
                ++compared;
            }
        }
    }
    // The fixture must reach into the tables, not only compare zeros.
    EXPECT_GT(compared, 1000);
}

double number(const QString& cell) { return cell.isEmpty() ? 0.0 : cell.toDouble(); }

// Figures as numbers by row name.
QHash<QString, QList<double>> byName(const reports::ReportGrid& g) {
    QHash<QString, QList<double>> out;
    for (int r = g.firstDataRow(); r < g.cells.size(); ++r) {
        QList<double> values;
        for (int col = 1; col < g.columnCount(); ++col)
            values << number(g.cells[r][col]);
        out.insert(g.cells[r][0].trimmed(), values);
    }
    return out;
}

// For each province, its city and county rows must add up to its row in the national table and to
// its own total row.
TEST_F(ReportRecomputation, ProvinceRowsAddUpToTheNationalRowAndTotalsToTheirRows) {
    const QList<std::pair<QString, QString>> provinces = {
        {"320000", "江苏省"}, {"420000", "湖北省"}, {"350000", "福建省"}};
    for (const reports::ReportDefinition& d : reports::reportCatalogue()) {
        const auto national = byName(reports::buildReport(c, d, {"国家汇总", "", "", "", ""}));
        for (const auto& [code, name] : provinces) {
            const reports::ReportGrid g = reports::buildReport(c, d, {"省级汇总", code, name, "", ""});
            // Sized from the definition: one slot per figure column, with column 0 holding names.
            QList<double> sum(d.columnCount() - 1, 0.0);
            for (int r = g.firstDataRow(); r < g.cells.size(); ++r)
                for (int col = 1; col < d.columnCount(); ++col)
                    sum[col - 1] += number(g.cells[r][col]);
            for (int col = 1; col < d.columnCount(); ++col) {
                EXPECT_NEAR(sum[col - 1], national.value(name).value(col - 1), 1e-3)
                    << "table " << d.number << " " << name.toStdString() << " column " << col;
                EXPECT_NEAR(sum[col - 1], number(g.cells[g.totalRow][col]), 1e-3)
                    << "table " << d.number << " " << name.toStdString() << " column " << col;
            }
        }
    }
}

// At national level, every total column must equal the sum of the non-total columns on each row
// from the total row down.
TEST_F(ReportRecomputation, EachTotalColumnIsTheSumOfItsParts) {
    for (const reports::ReportDefinition& d : reports::reportCatalogue()) {
        const reports::ReportGrid g = reports::buildReport(c, d, {"国家汇总", "", "", "", ""});
        for (int i = 0; i < d.figures.size(); ++i) {
            if (!d.figures[i].isTotal)
                continue;
            // 合计 企业数量 adds the 企业数量 columns, 合计 仓容数量 the 仓容数量 ones.
            for (int r = g.totalRow; r < g.cells.size(); ++r) {
                double parts = 0;
                for (int k = 0; k < d.figures.size(); ++k)
                    if (!d.figures[k].isTotal && (!d.twoHeadingRows || d.figures[k].heading == d.figures[i].heading))
                        parts += number(g.cells[r][k + 1]);
                EXPECT_NEAR(number(g.cells[r][i + 1]), parts, 1e-3) << "table " << d.number << " row " << r;
            }
        }
    }
}

// Checks that the band bounds count each enterprise once and that repeated records of one
// enterprise count once.
TEST_F(ReportRecomputation, BandBoundsAreCountedOnceAndTheDuplicateOnce) {
    // Table 6 at national level: 合计 is the number of distinct enterprises
    // with a numeric capacity above 0, each counted through its first record.
    const reports::ReportGrid g = reports::buildReport(c, *reports::reportByNumber(6), {"国家汇总", "", "", "", ""});
    const int withCapacity = c.scalar(
                                  "SELECT count(*) FROM tz_qiye q JOIN county c ON c.代码 = q.xzqhdm "
                                  "WHERE q.rowid IN (SELECT min(rowid) FROM tz_qiye GROUP BY qyzzjgdm) "
                                  "AND typeof(q.cfzcr) IN ('integer', 'real') AND q.cfzcr > 0")
                                 .toInt();
    // Column 1 is the 合计 count.
    EXPECT_EQ(g.cells[g.totalRow][1], QString::number(withCapacity));
    int bands = 0;
    // Columns 2 to 5 are the four bands, which must share out the same enterprises with no gaps or
    // double counts.
    for (int col = 2; col <= 5; ++col)
        bands += g.cells[g.totalRow][col].toInt();
    EXPECT_EQ(bands, withCapacity);
}

}  // namespace

namespace {

// A large database reads its warehouses in ranges of enterprise codes on two
// connections; the fixture is made to do so too and must give the grids
// read on one connection (which the recomputation above checks).
TEST_F(ReportRecomputation, WarehousesReadOnTwoConnectionsGiveTheSameTables) {
    // The second connection needs a database file on disk to open.
    ASSERT_TRUE(QFileInfo(c.settings().path).isFile());
    QList<const reports::ReportDefinition*> all;
    for (const reports::ReportDefinition& d : reports::reportCatalogue())
        all << &d;
    // Holds what setParallelFrom(0) returns and gives it back when the test leaves the scope, even
    // after a failed ASSERT.
    struct Restore {
        const int from = reports::setParallelFrom(0);
        ~Restore() { reports::setParallelFrom(from); }
    } restore;
    for (const SummaryScope& scope :
         {SummaryScope{"国家汇总", "", "", "", ""}, SummaryScope{"新疆生产建设兵团", "", "", "", ""}}) {
        // A threshold no table reaches keeps all reading on one connection; 0 then sends every
        // range to two.
        reports::setParallelFrom(std::numeric_limits<int>::max());
        const QList<reports::ReportGrid> one = reports::buildReports(c, all, scope);
        reports::setParallelFrom(0);
        const QList<reports::ReportGrid> two = reports::buildReports(c, all, scope);
        ASSERT_EQ(one.size(), two.size());
        int figures = 0;
        for (int t = 0; t < one.size(); ++t) {
            EXPECT_EQ(two[t].cells, one[t].cells) << scope.level.toStdString() << " table " << t + 1;
            // Counts non-zero figures so that equal grids cannot pass merely because both are
            // empty.
            for (const QList<double>& row : one[t].values)
                for (double v : row)
                    figures += v != 0;
        }
        EXPECT_GT(figures, scope.level == "国家汇总" ? 500 : 20) << scope.level.toStdString();
    }
}

// Scopes with a missing or unknown region, a code of the wrong length, or an unknown level must
// give only the header rows and a total row of zeros. Tables 1, 11 and 27 cover the enterprise,
// warehouse and tank sources.
TEST_F(ReportRecomputation, NoRegionOrNoLevelGivesHeadingsAndAZeroTotalOnly) {
    const SummaryScope cases[] = {{"省级汇总", "", "", "", ""},      {"地级汇总", "", "", "", ""},
                                  {"县级汇总", "", "", "", ""},      {"地级汇总", "32", "", "", ""},
                                  {"县级汇总", "99999", "", "", ""}, {"", "", "", "", ""},
                                  {"火星汇总", "", "", "", ""},      {"县级汇总", "999999", "", "", ""}};
    for (const SummaryScope& s : cases)
        for (int t : {1, 11, 27}) {
            const reports::ReportGrid g = reports::buildReport(c, *reports::reportByNumber(t), s);
            // No data rows at all.
            ASSERT_EQ(g.cells.size(), g.firstDataRow()) << s.level.toStdString() << " " << s.regionCode.toStdString();
            for (int col = 1; col < g.columnCount(); ++col)
                EXPECT_EQ(g.cells[g.totalRow][col], QStringLiteral("0"));
        }
}

}  // namespace
