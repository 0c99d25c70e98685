// Stored totals of storage areas and enterprises, read from the table
// description, including what is left after the last child row is gone (a
// sum over no rows is NULL).
#include <gtest/gtest.h>

#include "db/Connection.h"
#include "facilities/Store.h"
#include "survey/Tables.h"
#include "support/TestHome.h"

namespace {

const QString kQy = QStringLiteral("000000001");
// Only kQy is recomputed, so kOther's seeded totals of 999 must survive unchanged even where it
// has child rows.
const QString kOther = QStringLiteral("000000002");

class Rollup : public ::testing::Test {
  protected:
    // Both enterprises start with 999 in ygzcr, cfzcr and zdmj, so a total that was never
    // recomputed stands out from one that was. Each gets storage areas 001 and 002, with no
    // children.
    void SetUp() override {
        for (const QString& qy : {kQy, kOther}) {
            c.exec("INSERT INTO tz_qiye (qyzzjgdm, ygzcr, cfzcr, zdmj) VALUES (?, 999, 999, 999)", {qy});
            for (const char* kd : {"001", "002"})
                c.exec("INSERT INTO tz_kudian (qyzzjgdm, kdbm) VALUES (?, ?)", {qy, QString::fromLatin1(kd)});
        }
    }
    void tank(const QString& qy, const char* kd, const char* yg, double shjgr) {
        c.exec("INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, shjgr) VALUES (?, ?, ?, ?)",
               {qy, QString::fromLatin1(kd), QString::fromLatin1(yg), shjgr});
    }
    // Every warehouse belongs to kQy and carries jxtf 1, hlxz 0, dwcl 0 and qtcl 1. For n
    // warehouses in an area, the jxtf and qtcl counts are therefore n and the hlxz count is 0.
    void warehouse(const char* kd, const char* cf, double shjcr, int jsjcw, int qtjs) {
        c.exec(
            "INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, shjcr, jsjcw, jxtf, hlxz, dwcl, qtcl, qtjs) "
            "VALUES (?, ?, ?, ?, ?, 1, 0, 0, 1, ?)",
            {kQy, QString::fromLatin1(kd), QString::fromLatin1(cf), shjcr, jsjcw, qtjs});
    }
    // The column name is written into the SQL text; the enterprise and area codes are bound as
    // parameters.
    QVariant kudian(const char* kd, const char* column) {
        return c.scalar(QStringLiteral("SELECT %1 FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?").arg(column),
                        {kQy, QString::fromLatin1(kd)});
    }
    QVariant qiye(const QString& qy, const char* column) {
        return c.scalar(QStringLiteral("SELECT %1 FROM tz_qiye WHERE qyzzjgdm = ?").arg(column), {qy});
    }

    void recompute() { store.recomputeTotals({kQy}); }

    testsupport::TestHome home;
    db::Connection c;
    facilities::Store store{c, {home.path()}};
};

// 100 + 50.5 gives 150.5 for area 001 and 30 for area 002, so the enterprise holds 180.5. kOther's
// tank of 7 is not counted.
TEST_F(Rollup, TankCapacityRollsUpThroughTheStorageAreas) {
    tank(kQy, "001", "001", 100);
    tank(kQy, "001", "002", 50.5);
    tank(kQy, "002", "001", 30);
    tank(kOther, "001", "001", 7);
    recompute();
    EXPECT_DOUBLE_EQ(kudian("001", "ygzcr").toDouble(), 150.5);
    EXPECT_DOUBLE_EQ(kudian("002", "ygzcr").toDouble(), 30);
    EXPECT_DOUBLE_EQ(qiye(kQy, "ygzcr").toDouble(), 180.5);
    EXPECT_DOUBLE_EQ(qiye(kOther, "ygzcr").toDouble(), 999);

    c.exec("DELETE FROM tz_youguan WHERE qyzzjgdm = ? AND kdbm = '001'", {kQy});
    recompute();
    // A sum over no rows is NULL, not 0, and the enterprise then holds 30, from area 002 alone.
    EXPECT_TRUE(kudian("001", "ygzcr").isNull());
    EXPECT_DOUBLE_EQ(qiye(kQy, "ygzcr").toDouble(), 30);

    c.exec("DELETE FROM tz_youguan WHERE qyzzjgdm = ?", {kQy});
    recompute();
    // With no tanks left, the enterprise total becomes NULL rather than 0 or the seeded 999.
    EXPECT_TRUE(qiye(kQy, "ygzcr").isNull());
}

// Area 001 gets 1000 + 2500 = 3500 with jsjcw 1 + 1 = 2 and qt 0 + 1 = 1 from qtjs. The enterprise
// gets 3500 + 400 = 3900 and qt 1 + 1 = 2, because area 002's single warehouse has qtjs 1.
TEST_F(Rollup, WarehouseCapacityAndTechniqueCounts) {
    warehouse("001", "001", 1000, 1, 0);
    warehouse("001", "002", 2500, 1, 1);
    warehouse("002", "001", 400, 0, 1);
    recompute();
    EXPECT_DOUBLE_EQ(kudian("001", "cfzcr").toDouble(), 3500);
    EXPECT_EQ(kudian("001", "jsjcw").toInt(), 2);
    EXPECT_EQ(kudian("001", "jxtf").toInt(), 2);
    EXPECT_EQ(kudian("001", "hlxz").toInt(), 0);
    EXPECT_EQ(kudian("001", "qtcl").toInt(), 2);
    EXPECT_EQ(kudian("001", "qt").toInt(), 1);  // from the warehouses' qtjs
    EXPECT_DOUBLE_EQ(qiye(kQy, "cfzcr").toDouble(), 3900);
    EXPECT_EQ(qiye(kQy, "qt").toInt(), 2);

    // No enterprise filter is needed, because only kQy has warehouses.
    c.exec("DELETE FROM tz_cangfang WHERE kdbm = '001'");
    recompute();
    EXPECT_TRUE(kudian("001", "cfzcr").isNull());
    EXPECT_TRUE(kudian("001", "jsjcw").isNull());
    EXPECT_DOUBLE_EQ(qiye(kQy, "cfzcr").toDouble(), 400);
}

// zdmj 100 + 50 = 150, kqh 1 + 1 = 2, synx max(12, 30) = 30, jsnl 5.25 + 1 = 6.25 and ywglxt_y 1 +
// 0 = 1. These updates also touch kOther's areas, but kOther is not recomputed, so its zdmj stays
// at 999.
TEST_F(Rollup, EnterpriseIndicatorsFromStorageAreasWithLargestYearsInUse) {
    c.exec("UPDATE tz_kudian SET zdmj = 100, kqh = 1, synx = 12, jsnl = 5.25, ywglxt_y = 1 WHERE kdbm = '001'");
    c.exec("UPDATE tz_kudian SET zdmj = 50, kqh = 1, synx = 30, jsnl = 1, ywglxt_y = 0 WHERE kdbm = '002'");
    recompute();
    EXPECT_DOUBLE_EQ(qiye(kQy, "zdmj").toDouble(), 150);
    EXPECT_EQ(qiye(kQy, "kqh").toInt(), 2);
    EXPECT_EQ(qiye(kQy, "synx").toInt(), 30);  // largest, not the sum
    EXPECT_DOUBLE_EQ(qiye(kQy, "jsnl").toDouble(), 6.25);
    EXPECT_EQ(qiye(kQy, "ywglxt_y").toInt(), 1);
    EXPECT_DOUBLE_EQ(qiye(kOther, "zdmj").toDouble(), 999);

    c.exec("DELETE FROM tz_kudian WHERE qyzzjgdm = ?", {kQy});
    recompute();
    EXPECT_TRUE(qiye(kQy, "zdmj").isNull());
    EXPECT_TRUE(qiye(kQy, "synx").isNull());
    // cfzcr was never derived from warehouses in this test, yet it goes from 999 to NULL once the
    // areas are gone.
    EXPECT_TRUE(qiye(kQy, "cfzcr").isNull());
}

// recomputeTotals must write inside the caller's open transaction and not commit on its own.
// Leaving the scope through the exception ends the transaction uncommitted, and the seeded 999
// must come back.
TEST_F(Rollup, TotalsInsideACallersTransactionRollBackWithIt) {
    tank(kQy, "001", "001", 100);
    try {
        db::Connection::Transaction t(c);
        recompute();
        throw db::Error(QStringLiteral("later step failed"));
    } catch (const db::Error&) {
    }
    EXPECT_DOUBLE_EQ(qiye(kQy, "ygzcr").toDouble(), 999);
}

// sbbs joins the key values from the enterprise down. A cargo position is kQy + "001" + "003" +
// "001" + "01", and area 002, which has no children, is still kQy + "002".
TEST_F(Rollup, SbbsIsTheConcatenatedKey) {
    warehouse("001", "003", 1, 0, 0);
    c.exec("INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh) VALUES (?, '001', '003', '001')", {kQy});
    c.exec("INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh) VALUES (?, '001', '003', '001', '01')", {kQy});
    tank(kQy, "001", "001", 1);
    store.refreshRowIdentities();
    EXPECT_EQ(qiye(kQy, "sbbs").toString(), kQy);
    EXPECT_EQ(kudian("002", "sbbs").toString(), kQy + "002");
    EXPECT_EQ(c.scalar("SELECT sbbs FROM tz_cangfang").toString(), kQy + "001003");
    EXPECT_EQ(c.scalar("SELECT sbbs FROM tz_aojian").toString(), kQy + "001003001");
    EXPECT_EQ(c.scalar("SELECT sbbs FROM tz_huowei").toString(), kQy + "00100300101");
}

// Every enterprise total is the sum (synx: the largest) of the storage-area
// column of the same name, and the description says so: an indicator added
// there is rolled up with no other change.
TEST(RolledUpColumns, EveryEnterpriseTotalComesFromItsStorageAreas) {
    const survey::Table& qiye = survey::table(QStringLiteral("tz_qiye"));
    int totals = 0;
    // Each Total column of tz_qiye must come from the tz_kudian column of the same name, and only
    // synx takes the largest value instead of the sum.
    for (const survey::Column& column : qiye.columns) {
        if (column.kind != survey::Kind::Total)
            continue;
        ++totals;
        EXPECT_EQ(column.fromTable, QStringLiteral("tz_kudian")) << column.name.toStdString();
        EXPECT_EQ(column.fromColumn, column.name);
        EXPECT_TRUE(survey::table(QStringLiteral("tz_kudian")).has(column.fromColumn));
        EXPECT_EQ(column.largest, column.name == QLatin1String("synx"));
    }
    // The number of Total columns must equal rolledUpColumns(), so the two readings of the
    // description agree.
    EXPECT_EQ(totals, qiye.rolledUpColumns().size());
    // Each rolled-up column of tz_kudian must name a column that exists in its source table.
    for (const survey::Column& column : survey::table(QStringLiteral("tz_kudian")).rolledUpColumns())
        EXPECT_TRUE(survey::table(column.fromTable).has(column.fromColumn)) << column.name.toStdString();
}

}  // namespace
