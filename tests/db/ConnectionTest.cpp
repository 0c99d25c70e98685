/*
 * Exercises db::Connection on a database that testsupport::TestHome sets up, covering bound
 * parameters with typed reads by column name, transactions that keep nothing unless committed, the
 * Registry that closes and lazily reopens open connections, and errors carrying the engine's
 * message. Each test creates its own TestHome before any Connection.
 */
#include <gtest/gtest.h>

#include "db/Connection.h"
#include "support/TestHome.h"

namespace {

TEST(Connection, TypedReadsAndBoundValues) {
    testsupport::TestHome home;
    db::Connection c;
    // The name holds both quote kinds and an SQL comment. Because it is bound as a parameter it
    // must come back unchanged and must not alter the statement.
    c.exec("INSERT INTO tz_qiye (qymc, qyzzjgdm, zdmj, cyry) VALUES (?, ?, ?, ?)",
           {QStringLiteral("a\"b' or 1=1 --"), QStringLiteral("000000001"), 12.5, 7});
    const QList<db::Row> rows = c.query("SELECT qymc, qyzzjgdm, zdmj, cyry, xzqhdm FROM tz_qiye WHERE qyzzjgdm = ?",
                                        {QStringLiteral("000000001")});
    ASSERT_EQ(rows.size(), 1);
    const db::Row& r = rows.first();
    // The column is asked for in upper case while it was created as qymc, so the test expects
    // lookup by name to ignore case.
    EXPECT_EQ(r.text("QYMC"), QStringLiteral("a\"b' or 1=1 --"));
    EXPECT_EQ(r.text("qyzzjgdm"), QStringLiteral("000000001"));  // leading zeros kept
    EXPECT_DOUBLE_EQ(r.real("zdmj"), 12.5);
    // A real column read as text gives its shortest decimal form, here "12.5".
    EXPECT_EQ(r.text("zdmj"), QStringLiteral("12.5"));
    EXPECT_EQ(r.integer("cyry"), 7);
    // xzqhdm was never inserted, so it is NULL, and text() turns that into a null QString rather
    // than throwing.
    EXPECT_TRUE(r.isNull("xzqhdm"));
    EXPECT_EQ(r.text("xzqhdm"), QString());
    // An unknown column throws, whereas a known NULL column is simply null.
    EXPECT_THROW(r.value("nonexistent"), db::Error);
    // No row matches "x", so scalar yields a null value instead of throwing.
    EXPECT_TRUE(c.scalar("SELECT qymc FROM tz_qiye WHERE qyzzjgdm = ?", {QStringLiteral("x")}).isNull());
}

TEST(Connection, TransactionIsAllOrNothing) {
    testsupport::TestHome home;
    db::Connection c;
    try {
        db::Connection::Transaction t(c);
        c.exec("INSERT INTO tz_qiye (qyzzjgdm) VALUES ('000000001')");
        // This statement throws, so commit is skipped. The Transaction leaving scope must then
        // undo the first insert, which is why the count below is 0.
        c.exec("INSERT INTO no_such_table VALUES (1)");
        t.commit();
    } catch (const db::Error&) {
    }
    EXPECT_EQ(c.scalar("SELECT count(*) FROM tz_qiye").toInt(), 0);
    {
        db::Connection::Transaction t(c);
        c.exec("INSERT INTO tz_qiye (qyzzjgdm) VALUES ('000000002')");
        t.commit();
    }
    EXPECT_EQ(c.scalar("SELECT count(*) FROM tz_qiye").toInt(), 1);
}

TEST(Connection, RegistryClosesAndReopensEveryConnection) {
    testsupport::TestHome home;
    db::Connection a, b;
    a.scalar("SELECT 1");
    b.scalar("SELECT 1");
    // The check is at least two: a and b each open on their first query.
    EXPECT_GE(db::Registry::openCount(), 2);
    // After closeAll no connection stays open, yet a and b remain usable objects.
    db::Registry::closeAll();
    EXPECT_EQ(db::Registry::openCount(), 0);
    db::Registry::reopenAll();
    EXPECT_EQ(a.scalar("SELECT count(*) FROM province").toInt(), 31);  // opens lazily again
}

TEST(Connection, ErrorsCarryTheEngineMessage) {
    testsupport::TestHome home;
    db::Connection c;
    try {
        c.exec("SELECT * FROM missing_table");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains("missing_table"));
    }
    // Construction with a wrong key or a missing file does not throw, so the failure must surface
    // on the first query.
    db::Connection wrongKey(db::Settings{home.file("ccdata.db"), QStringLiteral("nope")});
    EXPECT_THROW(wrongKey.scalar("SELECT 1"), db::Error);
    db::Connection missing(db::Settings{home.file("absent.db"), QStringLiteral("@tovek")});
    EXPECT_THROW(missing.scalar("SELECT 1"), db::Error);
}

}  // namespace
