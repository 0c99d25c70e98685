// The description of the survey tables: names that are wrong fail loudly,
// the description agrees with itself and with the blank database.
#include <gtest/gtest.h>

#include "db/Connection.h"
#include "db/Schema.h"
#include "support/TestHome.h"
#include "survey/Codes.h"
#include "survey/Tables.h"

namespace {

TEST(SurveyDescription, MistypedNamesAreErrorsThatNameThem) {
    try {
        survey::column(QStringLiteral("tz_qiye"), QStringLiteral("qymcc"));
        FAIL() << "no error for a mistyped column";
    } catch (const survey::UnknownName& e) {
        EXPECT_NE(std::string(e.what()).find("qymcc"), std::string::npos);
    }
    EXPECT_THROW(survey::table(QStringLiteral("tz_qiyee")), survey::UnknownName);
    EXPECT_THROW(survey::codeTable(QStringLiteral("dm_nothing")), survey::UnknownName);
    // The engine ignores case in names; so does the description.
    EXPECT_EQ(survey::column(QStringLiteral("TZ_QIYE"), QStringLiteral("QYMC")).name, QStringLiteral("qymc"));
}

TEST(SurveyDescription, KeysAreTheHierarchy) {
    const QStringList kd = {QStringLiteral("qyzzjgdm"), QStringLiteral("kdbm")};
    EXPECT_EQ(survey::table(QStringLiteral("tz_qiye")).keyColumns(), (QStringList{QStringLiteral("qyzzjgdm")}));
    EXPECT_EQ(survey::table(QStringLiteral("tz_kudian")).keyColumns(), kd);
    EXPECT_EQ(survey::table(QStringLiteral("tz_cangfang")).keyColumns(), kd + QStringList({QStringLiteral("cfbm")}));
    EXPECT_EQ(survey::table(QStringLiteral("tz_aojian")).keyColumns(),
              kd + QStringList({QStringLiteral("cfbm"), QStringLiteral("ajbh")}));
    EXPECT_EQ(survey::table(QStringLiteral("tz_huowei")).keyColumns(),
              kd + QStringList({QStringLiteral("cfbm"), QStringLiteral("ajbh"), QStringLiteral("hwbh")}));
    EXPECT_EQ(survey::table(QStringLiteral("tz_youguan")).keyColumns(), kd + QStringList({QStringLiteral("ygbm")}));
}

// Every coded attribute names its partner and a code list that exists, and
// the partner names it back.
TEST(SurveyDescription, CodeAndNameColumnsComeInPairs) {
    for (const survey::Table& t : survey::tables())
        for (const survey::Column& c : t.columns) {
            if (c.kind == survey::Kind::Code) {
                const survey::Column& name = t.column(c.nameColumn);
                EXPECT_EQ(name.kind, survey::Kind::CodeName) << qPrintable(t.name + "." + c.name);
                EXPECT_EQ(name.codeColumn, c.name) << qPrintable(t.name + "." + c.name);
                EXPECT_EQ(name.codeTable, c.codeTable) << qPrintable(t.name + "." + c.name);
                EXPECT_NO_THROW(survey::codeTable(c.codeTable));
            }
            if (c.kind == survey::Kind::CodeName) {
                EXPECT_EQ(t.column(c.codeColumn).nameColumn, c.name);
            }
        }
}

// What a peer's package carries: ID and sbbs never, and every package column
// exists in the blank database with a number type where the description
// stores numbers (a sum over a text column would count nothing).
TEST(SurveyDescription, PackageColumnsAreStoredColumnsOfTheBlankDatabase) {
    testsupport::TestHome home;
    db::Connection c;
    for (const survey::Table& t : survey::tables()) {
        const QStringList package = t.packageColumns();
        EXPECT_FALSE(package.contains(QStringLiteral("ID")));
        EXPECT_FALSE(package.contains(QStringLiteral("sbbs")));
        EXPECT_EQ(db::columnNames(c, t.name), t.columnNames()) << qPrintable(t.name);
        for (const db::Row& info : c.query(QStringLiteral("PRAGMA table_info(%1)").arg(t.name))) {
            const survey::Column& col = t.column(info.text(1));
            EXPECT_EQ(info.text(2) == QLatin1String("TEXT"), !col.isNumber()) << qPrintable(t.name + "." + col.name);
        }
    }
    EXPECT_EQ(survey::table(QStringLiteral("tz_aojian")).packageColumns().join(','),
              QStringLiteral("qyzzjgdm,kdbm,cfbm,ajbh,ajmc,remark,xgsj"));
}

TEST(SurveyDescription, ValuesTheNextEditorsNeed) {
    // A new storage area counts itself once.
    EXPECT_EQ(survey::column("tz_kudian", "kqh").reset, QStringLiteral("1"));
    EXPECT_EQ(survey::column("tz_kudian", "kqh").kind, survey::Kind::Total);
    // Empty tank and warehouse dimensions are stored as 0.
    for (const char* c : {"sjgr", "zj", "zygd", "zgd"})
        EXPECT_EQ(survey::column("tz_youguan", c).empty, survey::Empty::Zero) << c;
    EXPECT_EQ(survey::column("tz_youguan", "shjgr").empty, survey::Empty::Null);
    EXPECT_EQ(survey::column("tz_cangfang", "cfjd").cipherKey, QStringLiteral("cfjd"));
    EXPECT_EQ(survey::column("tz_cangfang", "cfzppath").photoSlot, QStringLiteral("_f"));
    EXPECT_EQ(survey::column("tz_kudian", "qyjd").places, 4);
    EXPECT_EQ(survey::column("tz_kudian", "ywglxt_y").kind, survey::Kind::HasOrNot);
    EXPECT_EQ(survey::column("tz_qiye", "ywglxt_y").kind, survey::Kind::Total);
    EXPECT_EQ(survey::column("tz_cangfang", "cncd").keys, survey::KeyClass::OneDecimal);
}

}  // namespace
