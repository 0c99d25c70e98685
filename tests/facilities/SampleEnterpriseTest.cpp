// The sample enterprise the tests plant comes out as the store keeps one:
// totals summed, a new warehouse's first bay and cargo position present, and
// a bay or cargo position the sample names stored as given and as new (no
// change time: two homes planted a second apart must hold the same rows).
// The raw path writes exactly what it is given.
#include <gtest/gtest.h>

#include "db/Connection.h"
#include "support/SampleEnterprise.h"
#include "support/TestHome.h"

namespace {

using testsupport::SampleEnterprise;

const QString kCode = QStringLiteral("000000001");

QList<QVariantList> rows(db::Connection& c, const QString& sql) {
    QList<QVariantList> out;
    for (const db::Row& r : c.query(sql, {kCode})) {
        QVariantList row;
        for (int i = 0; i < r.size(); ++i)
            row << r.value(i);
        out << row;
    }
    return out;
}

TEST(SampleEnterprise, PlantsThroughTheStoreWithTheNamedRowsAsGiven) {
    testsupport::TestHome home;
    db::Connection c;
    SampleEnterprise(kCode, {{"qymc", "粮库"}})
        .storageArea()
        .warehouse({{"cfmc", "1号仓"}, {"shjcr", 5000}})
        .warehouse({{"cfbm", "002"}, {"cfmc", "2号仓"}, {"shjcr", 700}})
        .bay({{"ajmc", "东廒"}})
        .cargoPosition({{"hwmc", "货位一"}})
        .cargoPosition({{"hwbh", "02"}, {"hwmc", "货位二"}})
        .tank({{"shjgr", 300}})
        .plant(c);

    // Warehouse 002 keeps the first bay and cargo position the store gave it.
    EXPECT_EQ(rows(c, "SELECT cfbm, ajbh, ajmc, xgsj FROM tz_aojian WHERE qyzzjgdm = ? ORDER BY cfbm, ajbh"),
              (QList<QVariantList>{{"001", "001", "东廒", QVariant()}, {"002", "001", "2号仓", QVariant()}}));
    EXPECT_EQ(rows(c, "SELECT cfbm, hwbh, hwmc, xgsj FROM tz_huowei WHERE qyzzjgdm = ? ORDER BY cfbm, hwbh"),
              (QList<QVariantList>{{"001", "01", "货位一", QVariant()},
                                   {"001", "02", "货位二", QVariant()},
                                   {"002", "01", "2号仓", QVariant()}}));
    EXPECT_EQ(c.scalar("SELECT cfzcr FROM tz_kudian WHERE qyzzjgdm = ?", {kCode}).toDouble(), 5700);
    EXPECT_EQ(c.scalar("SELECT ygzcr FROM tz_qiye WHERE qyzzjgdm = ?", {kCode}).toDouble(), 300);
}

TEST(SampleEnterprise, TheRawPathWritesWhatTheStoreWouldRefuse) {
    testsupport::TestHome home;
    db::Connection c;
    const SampleEnterprise::Values row{{"qyzzjgdm", kCode}, {"kdbm", "001"}, {"cfbm", "001"}, {"shjcr", "很多"}};
    EXPECT_THROW(SampleEnterprise::plantRow(c, "tz_cangfang", row), db::Error);
    SampleEnterprise::plantRawRow(c, "tz_cangfang", row);
    EXPECT_EQ(rows(c, "SELECT shjcr FROM tz_cangfang WHERE qyzzjgdm = ?"), (QList<QVariantList>{QVariantList{"很多"}}));
    EXPECT_EQ(c.scalar("SELECT count(*) FROM tz_aojian").toInt(), 0);
}

}  // namespace
