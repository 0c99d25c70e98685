// `skelvar audit` through the real program: the CSV a script reads, the
// workbook, and the exit codes it tests.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QProcess>

#include "PlantedSurvey.h"
#include "support/ProgramRun.h"
#include "support/TestHome.h"
#include "xlsx/Workbook.h"

namespace {

using namespace audittest;

using Outcome = testsupport::ProgramRun;

// Runs the program against `home` through testsupport::runAt, giving exit code, stdout and stderr.
Outcome skelvar(const testsupport::TestHome& home, const QStringList& args) { return testsupport::runAt(home, args); }

// Every CSV starts with this header, and its lines end in CRLF.
const QString kHeader = QStringLiteral("severity,rule,qyzzjgdm,table,key,column,message\r\n");
// Settings text for the homes that accept --level and --region; the default home refuses them with
// 企业版 in the message.
const QString kSummaryEdition = QStringLiteral("[sys]\nversion=1\n");

// C00000002 is placed in Xiantao and the other clean codes in Jiangan. Photo files are written so
// no photo rule fires, leaving the header alone and exit 0.
TEST(AuditCommand, CleanDataExitsZeroWithTheHeaderOnly) {
    testsupport::TestHome home;
    {
        db::Connection c;
        for (const QString& code : kCleanCodes)
            writeEnterprise(c, code, code == "C00000002" ? kXiantao : kJiangan);
        for (const QString& code : kCleanCodes)
            writePhotoFiles(home.path(), c, code);
    }
    const Outcome o = skelvar(home, {"audit"});
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, kHeader);
}

TEST(AuditCommand, WritesOneLinePerFindingAndExitsThreeOnErrors) {
    testsupport::TestHome home(kSummaryEdition);
    {
        db::Connection c;
        // shjcr 7000 exceeds the sjcr 6000 of warehouseRow, which gives an R08 warning.
        writeEnterprise(c, "R08000001", kJiangan, {.warehouse = {{"shjcr", 7000}}});
        // A jsnd of 2999 is later than the current year, which gives an R06 error.
        writeEnterprise(c, "R06000001", kXiantao, {.warehouse = {{"jsnd", 2999}}});
    }
    const Outcome all = skelvar(home, {"audit", "--level", "国家汇总"});
    EXPECT_EQ(all.code, 3) << all.err.toStdString();
    // The error line comes before the warning line, and the key 001/001 is kdbm/cfbm. The year is
    // taken at run time, so the expected text holds in any year.
    EXPECT_EQ(all.out, kHeader + "错误,R06,R06000001,tz_cangfang,001/001,jsnd,建设年份 2999 晚于当年（" +
                           QString::number(QDate::currentDate().year()) +
                           "）\r\n"
                           "警告,R08,R08000001,tz_cangfang,001/001,shjcr,实际仓容 7000 吨大于设计仓容 6000 吨\r\n");

    // Warnings alone: exit 0. --region as for report.
    const QString file = home.file("武汉.csv");
    // Region 420100 takes in Jiangan (420102) but not Xiantao (429004), so only the R08 warning is
    // left, and warnings alone exit 0. With --out the CSV goes to the file and stdout stays empty.
    const Outcome wuhan = skelvar(home, {"audit", "--level", "地级汇总", "--region", "420100", "--out", file});
    EXPECT_EQ(wuhan.code, 0) << wuhan.err.toStdString();
    EXPECT_EQ(wuhan.out, "");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              kHeader + "警告,R08,R08000001,tz_cangfang,001/001,shjcr,实际仓容 7000 吨大于设计仓容 6000 吨\r\n");
}

// A code or a key a spreadsheet would run as a formula stays text; a message
// with a comma or a quote is quoted.
TEST(AuditCommand, GuardsFormulasAndQuotesAsTheReportDoes) {
    testsupport::TestHome home;
    {
        db::Connection c;
        // Planted raw, past the store: a warehouse whose code starts with "=" and whose storage
        // area 001 has no row.
        insert(c, "tz_cangfang", warehouseRow("=1+1", "001", "001", kJiangan));
    }
    const Outcome o = skelvar(home, {"audit"});
    EXPECT_EQ(o.code, 3) << o.err.toStdString();
    // The code gets a leading apostrophe so a spreadsheet reads it as text.
    EXPECT_TRUE(o.out.contains("\r\n错误,R03,'=1+1,tz_cangfang,001/001,qyzzjgdm,")) << o.out.toStdString();
    // R05 leaves the column empty and names the missing area in its message.
    EXPECT_TRUE(o.out.contains("\r\n错误,R05,'=1+1,tz_cangfang,001/001,,所属库区 001不存在\r\n"))
        << o.out.toStdString();
}

TEST(AuditCommand, WritesTheWorkbook) {
    testsupport::TestHome home(kSummaryEdition);
    {
        db::Connection c;
        writeEnterprise(c, "R08000001", kJiangan, {.warehouse = {{"shjcr", 7000}}});
    }
    const QString file = home.file("审核.xlsx");
    const Outcome o = skelvar(home, {"audit", "--level", "县级汇总", "--region", "420102", "--out", file});
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    xlsx::Workbook book = xlsx::Workbook::open(file);
    // Sheet order: rule counts first, then errors, then warnings.
    EXPECT_EQ(book.sheetNames(), QStringList({"规则统计", "错误", "警告"}));
    EXPECT_EQ(book.sheet("警告").text(2, 3), "R08000001");
    EXPECT_EQ(book.sheet("规则统计").text(9, 4), "1");  // R08 in 江岸区
}

TEST(AuditCommand, RefusesWhatItCannotDo) {
    testsupport::TestHome enterprise;
    // Default-home cases with the expected exit code and a piece of stderr: 2 for usage refusals,
    // 1 when the file cannot be written. An empty `says` places no demand on stderr.
    const struct {
        QStringList args;
        int code;
        const char* says;
    } enterpriseCases[] = {
        {{"audit", "--level", "国家汇总"}, 2, "企业版"},
        {{"audit", "--region", "420000"}, 2, "企业版"},
        {{"audit", "--out", "x.txt"}, 2, ".csv"},
        {{"audit", "extra"}, 2, "extra"},
        {{"audit", "--out", enterprise.file("temp/a.csv")}, 1, ""},
        {{"audit", "--out", enterprise.file("no/such/folder/a.csv")}, 1, "无法写入"},
    };
    for (const auto& k : enterpriseCases) {
        const Outcome o = skelvar(enterprise, k.args);
        EXPECT_EQ(o.code, k.code) << k.args.join(' ').toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(k.says))) << o.err.toStdString();
        // Every refusal leaves stdout empty.
        EXPECT_EQ(o.out, "");
    }
    // A summary-edition home refuses an unknown level, a level or region on its own, an unknown
    // region, and 国家汇总 with a region, each with exit 2 and 用法 on stderr.
    testsupport::TestHome summary(kSummaryEdition);
    for (const QStringList& args :
         {QStringList{"audit", "--level", "某某汇总"}, QStringList{"audit", "--level", "省级汇总"},
          QStringList{"audit", "--level", "省级汇总", "--region", "999999"},
          QStringList{"audit", "--level", "国家汇总", "--region", "420000"},
          QStringList{"audit", "--region", "420000"}}) {
        const Outcome o = skelvar(summary, args);
        EXPECT_EQ(o.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(o.err.contains("用法")) << o.err.toStdString();
    }
}

}  // namespace
