// Reports never fail on a value the database holds (an infinite capacity
// or an over-long name stored before imports checked them).
#include <gtest/gtest.h>

#include <QDir>
#include <QTextStream>

#include "db/Connection.h"
#include "reports/output/ReportCommand.h"
#include "support/TestHome.h"

using namespace Qt::StringLiterals;

namespace {

TEST(OutputLimits, ReportsOfAnInfiniteCapacityStillWrite) {
    testsupport::TestHome home;
    db::Connection c;
    c.exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('000000001', ?, '110101')", {QString(40000, u'粮')});
    c.exec("INSERT INTO tz_kudian (qyzzjgdm, kdbm, xzqhdm) VALUES ('000000001', '001', '110101')");
    c.exec(
        "INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, shjcr, cflxbh) VALUES ('000000001', '001', '001', 1e999, "
        "'01')");
    const QString out = testsupport::outputFolder(u"reports"_s) + u"output-limits-report.xlsx"_s;
    QString text, err;
    QTextStream o(&text), e(&err);
    EXPECT_EQ(reports::reportCommand(c, {u"all"_s, u"--level"_s, u"国家汇总"_s, u"--out"_s, out}, o, e), 0);
    e.flush();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
}

}  // namespace
