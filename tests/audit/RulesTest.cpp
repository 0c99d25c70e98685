// Every rule finds its planted fault, with the record's key and the column,
// and nothing else: the clean enterprises raise nothing at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlantedSurvey.h"
#include "audit/Audit.h"
#include "audit/AuditSession.h"
#include "audit/Rules.h"
#include "support/TestHome.h"

namespace {

using namespace audittest;

QList<Place> placesOf(const audit::Findings& findings) {
    QList<Place> out;
    for (const audit::Finding& f : findings)
        out.append({f.rule, f.qyzzjgdm, f.table, f.keyText(), f.column});
    std::sort(out.begin(), out.end());
    return out;
}

QList<Place> sorted(QList<Place> places) {
    std::sort(places.begin(), places.end());
    return places;
}

class PlantedAudit : public ::testing::Test {
  protected:
    void SetUp() override { writePlantedSurvey(c); }
    testsupport::TestHome home;
    db::Connection c;
};

TEST_F(PlantedAudit, EveryRuleFindsItsPlantedFaultAndNothingElse) {
    const audit::Findings findings = audit::runAudit(c, audit::AuditScope::wholeDatabase(), testOptions());
    EXPECT_EQ(placesOf(findings), sorted(plantedPlaces()));
    for (const audit::Finding& f : findings) {
        EXPECT_FALSE(kCleanCodes.contains(f.qyzzjgdm)) << f.message.toStdString();
        ASSERT_NE(audit::ruleById(f.rule), nullptr);
        EXPECT_EQ(f.severity, audit::ruleById(f.rule)->severity) << f.rule.toStdString();
        EXPECT_FALSE(f.message.isEmpty());
    }
}

TEST_F(PlantedAudit, EachRuleRunsOnItsOwn) {
    for (const audit::Rule& rule : audit::auditRules()) {
        QList<Place> expected;
        for (const Place& p : plantedPlaces())
            if (p.rule == rule.id)
                expected << p;
        const audit::Findings findings =
            audit::runAudit(c, audit::AuditScope::wholeDatabase(), testOptions(), {rule.id});
        EXPECT_FALSE(expected.isEmpty()) << "no planted case for " << rule.id.toStdString();
        EXPECT_EQ(placesOf(findings), sorted(expected)) << rule.id.toStdString();
    }
}

// The messages carry what the clerk needs to correct the record.
TEST_F(PlantedAudit, MessagesNameTheValuesFound) {
    const audit::Findings findings = audit::runAudit(c, audit::AuditScope::wholeDatabase(), testOptions());
    const struct {
        const char* rule;
        const char* code;
        const char* text;
    } cases[] = {
        {"R01", "R01000001", "429999"},     {"R02", "R02000001", "汉口市"},    {"R02", "R02000001", "武汉市"},
        {"R03", "R03000001", "4300"},       {"R03", "R03000001", "仓房名称"},  {"R04", "R04000001", "4000"},
        {"R05", "R05000001", "库区 002"},   {"R06", "R06000001", "2031"},      {"R06", "R06000001", "1899"},
        {"R07", "R07000001", "160.000000"}, {"R08", "R08000001", "7000"},      {"R09", "R09000001", "3672.0"},
        {"R10", "R10000001", "537.2"},      {"R11", "R11000001", "1200"},      {"R12", "R12000001", "公里"},
        {"R13", "R13000001", "油罐照片"},   {"R14", "R14000001", "R14000002"}, {"R15", "R15000001", "3000"},
    };
    for (const auto& k : cases) {
        const bool found = std::any_of(findings.begin(), findings.end(), [&](const audit::Finding& f) {
            return f.rule == QLatin1String(k.rule) && f.qyzzjgdm == QLatin1String(k.code) &&
                   f.message.contains(QString::fromUtf8(k.text));
        });
        EXPECT_TRUE(found) << k.rule << " should mention " << k.text;
    }
}

TEST_F(PlantedAudit, FindingsCarryTheEnterpriseNameAndRegion) {
    const audit::Findings findings = audit::runAudit(c, audit::AuditScope::wholeDatabase(), testOptions());
    for (const audit::Finding& f : findings) {
        if (f.qyzzjgdm == QLatin1String("R08000001")) {
            EXPECT_EQ(f.qymc, "粮库R08000001");
            EXPECT_EQ(f.region, "江岸区");
        }
        if (f.qyzzjgdm == QLatin1String("Z00000009")) {
            EXPECT_EQ(f.qymc, "");
        }
    }
}

// The enterprise edition holds its own photos: a path whose file is not
// below upload/images is as good as none. A summary office only needs the path.
TEST(PhotoFiles, TheEnterpriseEditionLooksForTheFilesBelowTheImageFolder) {
    testsupport::TestHome home;
    db::Connection c;
    writeEnterprise(c, "C00000001", kJiangan);
    writePhotoFiles(home.path(), c, "C00000001");
    writeEnterprise(c, "F00000001", kJiangan);
    writePhotoFiles(home.path(), c, "F00000001");
    QFile::remove(home.path() + QStringLiteral("upload/images/420102/F00000001_f001.jpg"));
    // A path leading out of the image folder does not count, even to a file that is there.
    c.exec("UPDATE tz_youguan SET ygzppath = 'upload\\images\\..\\..\\conf.ini' WHERE qyzzjgdm = 'F00000001'");

    audit::AuditOptions enterprise = testOptions();
    enterprise.photoFiles = true;
    enterprise.programFolder = home.path();
    EXPECT_EQ(placesOf(audit::runAudit(c, audit::AuditScope::wholeDatabase(), enterprise, {"R13"})),
              sorted({{"R13", "F00000001", "tz_cangfang", "001/001", "cfzppath"},
                      {"R13", "F00000001", "tz_youguan", "001/001", "ygzppath"}}));
    EXPECT_TRUE(audit::runAudit(c, audit::AuditScope::wholeDatabase(), testOptions(), {"R13"}).isEmpty());
}

// Design capacity not given, sizes not given, a size class unknown: nothing
// to judge by, so nothing is found.
TEST(Capacities, NothingIsJudgedWithoutTheFiguresToJudgeBy) {
    testsupport::TestHome home;
    db::Connection c;
    writeEnterprise(c, "E00000001", kJiangan,
                    {.warehouse = {{"sjcr", 0}, {"shjcr", 90000}, {"cncd", 0}, {"cnzj", 0}},
                     .tank = {{"sjgr", 0}, {"shjgr", 90000}, {"zj", 0}, {"ygggbh", "07"}}});
    writeEnterprise(c, "E00000002", kJiangan,
                    {.warehouse = {{"shjcr", 5000}, {"cncd", 0}, {"cnzj", 8}, {"zlxgd", 20}}});
    // A round warehouse: pi x 4 x 4 x 20 x 0.85 = 854.5 t, below 5000.
    const audit::Findings found =
        audit::runAudit(c, audit::AuditScope::wholeDatabase(), testOptions(), {"R08", "R09", "R10", "R11"});
    EXPECT_EQ(placesOf(found), sorted({{"R09", "E00000002", "tz_cangfang", "001/001", "shjcr"}}));
}

TEST(SizeClasses, TheBoundsBelongToTheClassThatStartsThere) {
    testsupport::TestHome home;
    db::Connection c;
    const struct {
        const char* code;
        const char* sizeClass;
        double design;
        bool found;
    } cases[] = {
        {"K00000001", "01", 499.9, false}, {"K00000002", "01", 500, true},    {"K00000003", "02", 500, false},
        {"K00000004", "02", 999, false},   {"K00000005", "02", 1000, true},   {"K00000006", "04", 4999, true},
        {"K00000007", "04", 10000, true},  {"K00000008", "05", 10000, false}, {"K00000009", "05", 9999, true},
    };
    for (const auto& k : cases)
        writeEnterprise(c, QString::fromLatin1(k.code), kJiangan,
                        {.tank = {{"ygggbh", k.sizeClass}, {"sjgr", k.design}, {"shjgr", 1}}});
    const audit::Findings found = audit::runAudit(c, audit::AuditScope::wholeDatabase(), testOptions(), {"R11"});
    for (const auto& k : cases) {
        const bool hit = std::any_of(found.begin(), found.end(),
                                     [&](const audit::Finding& f) { return f.qyzzjgdm == QLatin1String(k.code); });
        EXPECT_EQ(hit, k.found) << k.code << " class " << k.sizeClass << " " << k.design;
    }
}

TEST(Rules, AreDescribedOnceWithTitleReasonAndColumns) {
    QStringList ids;
    for (const audit::Rule& r : audit::auditRules()) {
        ids << r.id;
        EXPECT_FALSE(r.title.isEmpty()) << r.id.toStdString();
        EXPECT_FALSE(r.why.isEmpty()) << r.id.toStdString();
        EXPECT_FALSE(r.columns.isEmpty()) << r.id.toStdString();
        EXPECT_NE(r.run, nullptr);
    }
    QStringList expected;
    for (int i = 1; i <= 15; ++i)
        expected << QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(ids, expected);
    for (const char* warning : {"R08", "R09", "R10", "R11", "R12", "R13", "R14", "R15"})
        EXPECT_EQ(audit::ruleById(QString::fromLatin1(warning))->severity, audit::Severity::Warning);
    for (const char* error : {"R01", "R02", "R03", "R04", "R05", "R06", "R07"})
        EXPECT_EQ(audit::ruleById(QString::fromLatin1(error))->severity, audit::Severity::Error);
}

}  // namespace

namespace {

// The rules that share one read of each table judge odd values as the
// database compares them: text is no number for a capacity, text in a size
// counts as given but holds nothing, and only spaces around a size class
// are ignored.
TEST(SharedRead, OddValuesAreJudgedAsTheDatabaseComparesThem) {
    testsupport::TestHome home;
    db::Connection c;
    writeEnterprise(c, "T00000001", kJiangan, {.warehouse = {{"sjcr", 100}, {"zlxgd", 0}}});
    writeEnterprise(c, "T00000002", kJiangan, {.warehouse = {{"shjcr", 10}, {"sjcr", 0}, {"zlxgd", 20}}});
    // Text in a number column: no editor or import stores it, so it goes past the store.
    c.exec("UPDATE tz_cangfang SET shjcr = '很多' WHERE qyzzjgdm = 'T00000001'");
    c.exec("UPDATE tz_cangfang SET cnzj = '大' WHERE qyzzjgdm = 'T00000002'");
    writeEnterprise(c, "T00000003", kJiangan, {.tank = {{"ygggbh", " 02 "}, {"sjgr", 100}, {"shjgr", 1}}});
    writeEnterprise(c, "T00000004", kJiangan, {.tank = {{"ygggbh", "\t02"}, {"sjgr", 100}, {"shjgr", 1}}});
    const audit::Findings found =
        audit::runAudit(c, audit::AuditScope::wholeDatabase(), testOptions(), {"R08", "R09", "R11"});
    EXPECT_EQ(placesOf(found), sorted({{"R09", "T00000002", "tz_cangfang", "001/001", "shjcr"},
                                       {"R11", "T00000003", "tz_youguan", "001/001", "sjgr"}}));
}

// Rules read together still list their findings rule by rule, as each
// alone would.
TEST_F(PlantedAudit, FindingsComeInRuleOrder) {
    const audit::Findings all = audit::runAudit(c, audit::AuditScope::wholeDatabase(), testOptions());
    audit::Findings oneByOne;
    for (const audit::Rule& rule : audit::auditRules())
        oneByOne << audit::runAudit(c, audit::AuditScope::wholeDatabase(), testOptions(), {rule.id});
    ASSERT_EQ(all.size(), oneByOne.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].rule, oneByOne[i].rule) << i;
        EXPECT_EQ(all[i].keyText(), oneByOne[i].keyText()) << i;
        EXPECT_EQ(all[i].message, oneByOne[i].message) << i;
    }
}

}  // namespace
