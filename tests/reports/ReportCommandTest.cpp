// `skelvar report`: the CSV a script reads and the exit codes it tests,
// through the real program.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "ReportFixture.h"
#include "db/Connection.h"
#include "support/ProgramRun.h"
#include "support/TestHome.h"

namespace {

using Outcome = testsupport::ProgramRun;

// Runs the built program with the test home as its folder and returns its exit code and output
// streams.
Outcome skelvar(const testsupport::TestHome& home, const QStringList& args) { return testsupport::runAt(home, args); }

// Two enterprises of 仙桃市; one name needs quoting in CSV.
void writeTwoEnterprises() {
    db::Connection c;
    using reporttest::split;
    // The comma and the double quote in this name force CSV quoting. The row appears as "甲,粮""库
    // ", with the inner quote doubled.
    testsupport::SampleEnterprise::plantRawRow(c, "tz_qiye", split("qymc,qyzzjgdm,xzqhdm"), {"甲,粮\"库", "Q00000001", "429004"});
    testsupport::SampleEnterprise::plantRawRow(c, "tz_qiye", split("qymc,qyzzjgdm,xzqhdm"), {"乙粮库", "Q00000002", "429004"});
    // Capacity is stored in tonnes and shown in 万吨: 12345 under szbj 0 becomes 1.2345 in 散装, and
    // 5000 under szbj 1 becomes 0.5000 in 包装.
    testsupport::SampleEnterprise::plantRawRow(c, "tz_cangfang", split("qyzzjgdm,kdbm,cfbm,szbj,shjcr"), {"Q00000001", "001", "001", 0, 12345});
    testsupport::SampleEnterprise::plantRawRow(c, "tz_cangfang", split("qyzzjgdm,kdbm,cfbm,szbj,shjcr"), {"Q00000001", "001", "002", 1, 5000});
    // The second enterprise has one warehouse of capacity 0, so its row shows 0,0 while still
    // being listed.
    testsupport::SampleEnterprise::plantRawRow(c, "tz_cangfang", split("qyzzjgdm,kdbm,cfbm,szbj,shjcr"), {"Q00000002", "001", "001", 0, 0});
}

// Lines end in CRLF, and name cells carry four trailing spaces. The 总计 row equals 甲's figures
// because 乙 adds only zeros.
const QString kTable22 = QStringLiteral(
    "表 22,,\r\n"
    "湖北省省直辖县仙桃市Skelvar汇总表---按储粮方式分仓房容量表,,\r\n"
    "汇总单位：湖北省 省直辖县 仙桃市,单位:万吨,\r\n"
    "地区,散装,包装\r\n"
    "总计,1.2345,0.5000\r\n"
    "乙粮库    ,0,0\r\n"
    "\"甲,粮\"\"库    \",1.2345,0.5000\r\n");

TEST(ReportCommand, WritesTheGridAsCsvToStandardOutputOrTheNamedFile) {
    testsupport::TestHome home;
    writeTwoEnterprises();
    const QStringList args = {"report", "22", "--level", "县级汇总", "--region", "429004"};
    const Outcome printed = skelvar(home, args);
    EXPECT_EQ(printed.code, 0) << printed.err.toStdString();
    // The whole standard output must equal the table, with nothing before or after it.
    EXPECT_EQ(printed.out, kTable22);

    const QString file = home.file("表22.csv");
    const Outcome written = skelvar(home, args + QStringList{"--out", file});
    EXPECT_EQ(written.code, 0) << written.err.toStdString();
    // With --out, the table goes only to the file, and standard output stays empty.
    EXPECT_TRUE(written.out.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), kTable22);
}

// Names come from whoever filled in a package; a spreadsheet opening the CSV
// must show them, not run them. Figures, a negative one too, stay figures.
TEST(ReportCommand, NamesASpreadsheetWouldRunAreWrittenAsText) {
    testsupport::TestHome home;
    {
        db::Connection c;
        using reporttest::split;
        // These are names a spreadsheet could read as formulas: a leading =, +, -, @, tab or
        // carriage return. "粮-库=1" starts with an ordinary character and must stay as it is.
        const char* names[] = {
            "=2+3",   "=HYPERLINK(\"http://example.com\",\"点击\")", "+1", "-1", "@SUM(A1)", "\t=1+2", "\r=1+2",
            "粮-库=1"};
        int n = 0;
        for (const char* name : names) {
            // Gives codes Q00000001 to Q00000008, one per name, so each name stays a separate row.
            const QString code = QStringLiteral("Q%1").arg(++n, 8, 10, QLatin1Char('0'));
            testsupport::SampleEnterprise::plantRawRow(c, "tz_qiye", split("qymc,qyzzjgdm,xzqhdm"), {QString::fromUtf8(name), code, "429004"});
            // Only the first enterprise has a capacity: -50000 tonnes, shown as -5.0000 both in
            // its row and in 总计.
            testsupport::SampleEnterprise::plantRawRow(c, "tz_cangfang", split("qyzzjgdm,kdbm,cfbm,szbj,shjcr"),
                   {code, "001", "001", 0, n == 1 ? -50000 : 0});
        }
    }
    const QString file = home.file("表22.csv");
    const Outcome written = skelvar(home, {"report", "22", "--level", "县级汇总", "--region", "429004", "--out", file});
    ASSERT_EQ(written.code, 0) << written.err.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(f.readAll());
    // Names that start with a formula character get a leading apostrophe, while figures, including
    // -5.0000, do not. The name holding a carriage return, and the one holding commas and quotes,
    // are also wrapped in double quotes.
    for (const char* line :
         {"总计,-5.0000,0", "'=2+3    ,-5.0000,0", "\"'=HYPERLINK(\"\"http://example.com\"\",\"\"点击\"\")    \",0,0",
          "'+1    ,0,0", "'-1    ,0,0", "'@SUM(A1)    ,0,0", "'\t=1+2    ,0,0", "\"'\r=1+2    \",0,0",
          "粮-库=1    ,0,0"})
        EXPECT_TRUE(csv.contains(QStringLiteral("\r\n") + QString::fromUtf8(line) + QStringLiteral("\r\n")))
            << line << "\n"
            << csv.toStdString();
    // Standard output carries the same text.
    const Outcome printed = skelvar(home, {"report", "22", "--level", "县级汇总", "--region", "429004"});
    EXPECT_EQ(printed.out, csv);
}

TEST(ReportCommand, WithoutALevelUsesTheStoredOneAndABlankLevelGivesHeadingsAndZeros) {
    testsupport::TestHome home;
    writeTwoEnterprises();
    {
        db::Connection c;
        // Stores the 仙桃市 county scope in userinfo, so running without --level must give the same
        // CSV as passing it explicitly.
        c.exec(
            "UPDATE userinfo SET hzjb = '县级汇总', hzxzqh = '429004', sheng = '湖北省', shi = '省直辖县', xian = "
            "'仙桃市'");
    }
    const Outcome stored = skelvar(home, {"report", "22"});
    EXPECT_EQ(stored.code, 0) << stored.err.toStdString();
    EXPECT_EQ(stored.out, kTable22);

    {
        db::Connection c;
        // With a blank stored level, the output has only the headings and a zero 总计 row, and its
        // 汇总单位 line keeps just the two spaces that join the empty names.
        c.exec("UPDATE userinfo SET hzjb = '', hzxzqh = '', sheng = '', shi = '', xian = ''");
    }
    const Outcome blank = skelvar(home, {"report", "22"});
    EXPECT_EQ(blank.code, 0) << blank.err.toStdString();
    EXPECT_EQ(blank.out,
              QStringLiteral("表 22,,\r\nSkelvar汇总表---按储粮方式分仓房容量表,,\r\n汇总单位：  ,单位:万吨,\r\n"
                             "地区,散装,包装\r\n总计,0,0\r\n"));

    // A regional level stored without its region matches nothing, not everything.
    {
        db::Connection c;
        // The region fields were blanked above, so this stored level has no region to match.
        c.exec("UPDATE userinfo SET hzjb = '地级汇总'");
    }
    const Outcome noRegion = skelvar(home, {"report", "22"});
    EXPECT_EQ(noRegion.code, 0);
    EXPECT_TRUE(noRegion.out.endsWith(QStringLiteral("总计,0,0\r\n")));
}

TEST(ReportCommand, AllWritesTheTablesInOrderSeparatedByOneEmptyLine) {
    testsupport::TestHome home;
    writeTwoEnterprises();
    const Outcome all = skelvar(home, {"report", "all", "--level", "国家汇总"});
    ASSERT_EQ(all.code, 0) << all.err.toStdString();
    // Tables are separated by one empty line, which in CRLF text is a doubled CRLF.
    const QStringList tables = all.out.split(QStringLiteral("\r\n\r\n"));
    ASSERT_EQ(tables.size(), 27);
    for (int i = 0; i < 27; ++i)
        EXPECT_TRUE(tables[i].startsWith(QStringLiteral("表 %1,").arg(i + 1))) << i;
    // Table 22's 湖北省 row holds the two warehouses of 仙桃市.
    EXPECT_TRUE(tables[21].contains(QStringLiteral("\r\n湖北省    ,1.2345,0.5000"))) << tables[21].toStdString();
}

TEST(ReportCommand, ExitCodes) {
    testsupport::TestHome home;
    struct Case {
        QStringList args;
        int code;
    };
    // Code 2 marks arguments the program refuses to run with, 1 marks an output file it cannot
    // create, and 0 marks success.
    const Case cases[] = {
        {{"report"}, 2},
        {{"report", "0"}, 2},
        {{"report", "28"}, 2},
        {{"report", "x"}, 2},
        {{"report", "11", "12"}, 2},
        {{"report", "11", "--bogus"}, 2},
        {{"report", "11", "--level"}, 2},
        {{"report", "11", "--level", "火星汇总"}, 2},
        {{"report", "11", "--level", "省级汇总"}, 2},
        {{"report", "11", "--level", "国家汇总", "--region", "320000"}, 2},
        {{"report", "11", "--level", "新疆生产建设兵团", "--region", "650000"}, 2},
        {{"report", "11", "--region", "320000"}, 2},
        {{"report", "11", "--level", "地级汇总", "--region", "320106"}, 2},  // a county, not a city
        {{"report", "11", "--level", "县级汇总", "--region", "32010"}, 2},
        {{"report", "11", "--out", home.file("t.txt")}, 2},
        {{"report", "11", "--out", home.file("missing/folder/t.xlsx")}, 1},
        {{"report", "all", "--out", home.file("missing/folder/t.xlsx")}, 1},
        {{"report", "11", "--out", home.file("missing/folder/t.csv")}, 1},
        {{"report", "11", "--level", "省级汇总", "--region", "320000"}, 0},
        {{"report", "11", "--level", "地级汇总", "--region", "320300"}, 0},
        {{"report", "11", "--level", "黑龙江省农垦总局"}, 0},
    };
    for (const Case& c : cases) {
        const Outcome r = skelvar(home, c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        if (c.code != 0) {
            // Every non-zero exit must come with an explanation on standard error.
            EXPECT_FALSE(r.err.isEmpty()) << c.args.join(' ').toStdString();
        }
    }
    // The .txt output is refused with code 2, and no file is left behind.
    EXPECT_FALSE(QFile::exists(home.file("t.txt")));
}

}  // namespace
