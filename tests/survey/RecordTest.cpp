// One row write for every table: the key decides insert or update, and only
// the caller's columns are written.
#include <gtest/gtest.h>

#include "db/Connection.h"
#include "support/TestHome.h"
#include "survey/Record.h"

namespace {

using survey::Values;

// Members are built in declaration order, so the test home (and the session pointing at its fresh
// blank database) exists before the connection opens. Each test starts from an empty database.
class Record : public ::testing::Test {
  protected:
    testsupport::TestHome home;
    db::Connection c;
    const survey::Table& qiye = survey::table(QStringLiteral("tz_qiye"));
    const survey::Table& kudian = survey::table(QStringLiteral("tz_kudian"));
};

TEST_F(Record, UpdateWritesOnlyTheOwnedColumnsAndTheChangeTimeOnlyThen) {
    // The row is seeded with plain SQL, so the update has a column (cfzcr) that the write does not
    // name.
    c.exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, cfzcr, bzzj_fou) VALUES ('000000001', 'old', 3500, 1)");
    const survey::Write w{{{"qyzzjgdm", "000000001"}, {"qymc", " new "}, {"cyry", " 12 "}},
                          {{"xgsj", "2026-01-02 03:04:05"}}};
    EXPECT_EQ(survey::writeRow(c, qiye, w), survey::Written::Updated);
    const Values row = survey::readRecord(c, qiye, {{"qyzzjgdm", "000000001"}});
    EXPECT_EQ(row.value("qymc").toString(), QStringLiteral(" new "));  // texts as typed
    EXPECT_EQ(row.value("cyry").toLongLong(), 12);                     // counts from the trimmed text
    EXPECT_EQ(row.value("cfzcr").toDouble(), 3500.0);                  // a total nobody here owns
    EXPECT_EQ(row.value("bzzj_fou").toInt(), 1);
    EXPECT_EQ(row.value("xgsj").toString(), QStringLiteral("2026-01-02 03:04:05"));

    // An insert ignores the second map, so xgsj stays NULL even though "now" was given.
    EXPECT_EQ(survey::writeRow(c, qiye, {{{"qyzzjgdm", "000000002"}}, {{"xgsj", "now"}}}), survey::Written::Inserted);
    EXPECT_TRUE(c.scalar("SELECT xgsj FROM tz_qiye WHERE qyzzjgdm = '000000002'").isNull());
    EXPECT_EQ(c.scalar("SELECT count(*) FROM tz_qiye").toInt(), 2);
}

TEST_F(Record, TheKeyOfAStorageAreaHasTwoParts) {
    // The same enterprise with kdbm 001 and 002 gives two rows. The third write matches 002 on
    // both key parts and updates it.
    for (const char* kd : {"001", "002"})
        survey::writeRow(c, kudian, {{{"qyzzjgdm", "000000001"}, {"kdbm", kd}, {"kdmc", kd}}, {}});
    survey::writeRow(c, kudian, {{{"qyzzjgdm", "000000001"}, {"kdbm", "002"}, {"kdmc", "second"}}, {}});
    EXPECT_EQ(c.scalar("SELECT group_concat(kdmc, ',') FROM (SELECT kdmc FROM tz_kudian ORDER BY kdbm)").toString(),
              QStringLiteral("001,second"));
}

// Organisation codes hold letters; a code typed in the other case is the
// same enterprise, not a second row beside it.
TEST_F(Record, KeysCompareWithoutRegardToCase) {
    survey::writeRow(c, qiye, {{{"qyzzjgdm", "12345678X"}, {"qymc", "first"}}, {}});
    // "12345678x" finds the row stored as "12345678X", so the write updates it instead of
    // inserting.
    EXPECT_EQ(survey::writeRow(c, qiye, {{{"qyzzjgdm", "12345678x"}, {"qymc", "second"}}, {}}),
              survey::Written::Updated);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM tz_qiye").toInt(), 1);
    EXPECT_EQ(survey::readRecord(c, qiye, {{"qyzzjgdm", "12345678x"}}).value("qymc").toString(),
              QStringLiteral("second"));
}

TEST_F(Record, ValuesAColumnCannotHoldAreRefusedBeforeAnythingIsWritten) {
    // dp is given a non-number, dpp names no column, and the last write leaves out the kdbm key.
    // Each throws, and the count of 0 shows that nothing was inserted first.
    EXPECT_THROW(survey::writeRow(c, kudian, {{{"qyzzjgdm", "1"}, {"kdbm", "001"}, {"dp", "12a"}}, {}}),
                 survey::BadValue);
    EXPECT_THROW(survey::writeRow(c, kudian, {{{"qyzzjgdm", "1"}, {"kdbm", "001"}, {"dpp", "1"}}, {}}),
                 survey::UnknownName);
    EXPECT_THROW(survey::writeRow(c, kudian, {{{"qyzzjgdm", "1"}, {"kdmc", "no code"}}, {}}), survey::UnknownName);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM tz_kudian").toInt(), 0);
}

TEST(StoredValue, EmptyInputsFollowTheColumnsRule) {
    struct Case {
        const char* table;
        const char* column;
        QVariant typed;
        QVariant stored;
        bool ok;
    } cases[] = {
        {"tz_youguan", "zj", "", 0.0, true},             // empty dimension: 0
        {"tz_youguan", "shjgr", " ", QVariant(), true},  // required capacity: nothing
        {"tz_kudian", "ywglxt_y", QStringLiteral("有"), 1LL, true},
        {"tz_kudian", "ywglxt_y", QStringLiteral("无"), 0LL, true},
        {"tz_qiye", "cyry", " 7 ", 7LL, true},
        {"tz_qiye", "qymc", "", QString(""), true},  // an empty text stays a text
        {"tz_kudian", "qyjd", "100.1122", 100.1122, true},
        {"tz_kudian", "qyjd", "east", QVariant(), false},
    };
    for (const Case& k : cases) {
        bool ok = false;
        // storedValue turns a typed value into what the column stores and reports success through
        // ok. A number that does not parse gives ok false and a null value.
        const QVariant v = survey::storedValue(survey::column(k.table, k.column), k.typed, &ok);
        EXPECT_EQ(ok, k.ok) << k.column;
        // Only nullness and the string form are compared, since the stored types differ by column
        // (0.0, 1LL, text).
        EXPECT_EQ(v.isNull(), k.stored.isNull()) << k.column;
        if (!k.stored.isNull()) {
            EXPECT_EQ(v.toString(), k.stored.toString()) << k.column;
        }
    }
}

}  // namespace
