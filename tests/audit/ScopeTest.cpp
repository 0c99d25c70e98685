// A summary office audits its own region, matched as its summary tables
// match it, and sees each finding under the region row it counts in.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include "PlantedSurvey.h"
#include "audit/Audit.h"
#include "audit/AuditSession.h"
#include "support/TestHome.h"

namespace {

using namespace audittest;

// Enterprise code -> region of every finding in the scope.
QMap<QString, QString> regionsFound(db::Connection& c, const reports::SummaryScope& scope) {
    QMap<QString, QString> out;
    for (const audit::Finding& f : audit::runAudit(c, audit::AuditScope::of(scope), testOptions())) {
        EXPECT_TRUE(!out.contains(f.qyzzjgdm) || out.value(f.qyzzjgdm) == f.region) << f.qyzzjgdm.toStdString();
        out.insert(f.qyzzjgdm, f.region);
    }
    return out;
}

QMap<QString, QString> planted(const QStringList& codes, const QString& region) {
    QMap<QString, QString> out;
    for (const QString& code : codes)
        out.insert(code, region);
    return out;
}

const QStringList kWuhanPlants = {"R02000001", "R03000001", "R04000001", "R05000001", "R06000001",
                                  "R07000001", "R08000001", "R09000001", "R10000001", "R11000001",
                                  "R12000001", "R13000001", "R14000001", "R14000002", "R15000001"};

TEST(AuditScope, FollowsTheSummaryLevelAndRegion) {
    testsupport::TestHome home;
    db::Connection c;
    writePlantedSurvey(c);

    // The province: its cities, its directly administered counties by name,
    // and the enterprise whose county code is unknown but in the province.
    QMap<QString, QString> province = planted(kWuhanPlants, "武汉市");
    province.insert("X00000001", "仙桃市");
    province.insert("R01000001", "");
    EXPECT_EQ(regionsFound(c, {"省级汇总", "420000", "湖北省", "", ""}), province);

    EXPECT_EQ(regionsFound(c, {"地级汇总", "420100", "湖北省", "武汉市", ""}), planted(kWuhanPlants, "江岸区"));
    EXPECT_EQ(regionsFound(c, {"县级汇总", "429004", "湖北省", "省直辖县", "仙桃市"}),
              planted({"X00000001"}, "仙桃市"));
    EXPECT_EQ(regionsFound(c, {"新疆生产建设兵团", "", "", "", ""}), planted({"B00000001"}, "第一师"));

    QMap<QString, QString> national = planted(kWuhanPlants, "湖北省");
    national.insert("X00000001", "湖北省");
    national.insert("J00000001", "江苏省");
    national.insert("B00000001", "江苏省");
    national.insert("R01000001", "");
    national.insert("Z00000009", "");  // a warehouse of no enterprise belongs to no region
    EXPECT_EQ(regionsFound(c, {"国家汇总", "", "", "", ""}), national);
}

TEST(AuditScope, ALevelWithoutItsRegionCoversNothing) {
    testsupport::TestHome home;
    db::Connection c;
    writePlantedSurvey(c);
    for (const reports::SummaryScope& s :
         {reports::SummaryScope{"省级汇总", "", "", "", ""}, reports::SummaryScope{"地级汇总", "4201", "", "", ""},
          reports::SummaryScope{"", "", "", "", ""}, reports::SummaryScope{"某某汇总", "420000", "", "", ""}})
        EXPECT_TRUE(regionsFound(c, s).isEmpty()) << s.level.toStdString() << " " << s.regionCode.toStdString();
}

}  // namespace
