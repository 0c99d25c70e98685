// The audit's shared read steps its statements on a thread of its own; the
// rows must come out all, in order, with their values as stored, and a
// reader given up early must not hang. A connection without a mutex of its
// own is read on the caller's thread, with the same results.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "audit/RowReader.h"

namespace {

struct MemoryDatabase {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    MemoryDatabase(int rows, bool ownMutex) {
        sqlite3_open_v2(
            ":memory:", &db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (ownMutex ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX),
            nullptr);
        sqlite3_exec(db,
                     "CREATE TABLE t(i INTEGER, r REAL, x TEXT, b BLOB, n);"
                     "WITH RECURSIVE c(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM c WHERE k < 5000) "
                     "INSERT INTO t SELECT k, k / 4.0, 'row ' || k, CASE WHEN k % 2 THEN x'00ff' ELSE x'' END, NULL "
                     "FROM c;",
                     nullptr, nullptr, nullptr);
        const QByteArray sql = "SELECT i, r, x, b, n FROM t WHERE i <= " + QByteArray::number(rows) + " ORDER BY i";
        sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
    }
    ~MemoryDatabase() {
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
};

using survey::StoredValue;

TEST(RowReader, HandsOverEveryRowInOrderWithItsValuesAsStored) {
    for (bool ownMutex : {true, false})
        for (int rows : {0, 1, 255, 256, 257, 5000}) {
            SCOPED_TRACE(rows);
            SCOPED_TRACE(ownMutex);
            MemoryDatabase m(rows, ownMutex);
            audit::RowReader reader(m.s, 5);
            int seen = 0;
            while (const audit::RowBatch* batch = reader.next()) {
                for (int r = 0; r < batch->rows(); ++r) {
                    const int k = ++seen;
                    ASSERT_EQ(batch->value(r, 0).storage, StoredValue::Integer);
                    EXPECT_EQ(batch->value(r, 0).integer, k);
                    ASSERT_EQ(batch->value(r, 1).storage, StoredValue::Real);
                    EXPECT_EQ(batch->value(r, 1).real, k / 4.0);
                    ASSERT_EQ(batch->value(r, 2).storage, StoredValue::Text);
                    EXPECT_EQ(batch->value(r, 2).bytes, QByteArray("row ") + QByteArray::number(k));
                    ASSERT_EQ(batch->value(r, 3).storage, StoredValue::Blob);
                    EXPECT_EQ(batch->value(r, 3).bytes, k % 2 ? QByteArray("\x00\xff", 2) : QByteArray());
                    EXPECT_EQ(batch->value(r, 4).storage, StoredValue::Null);
                }
            }
            EXPECT_EQ(seen, rows);
            EXPECT_EQ(reader.next(), nullptr);
        }
}

TEST(RowReader, AReaderGivenUpEarlyStopsItsThread) {
    MemoryDatabase m(5000, true);
    {
        audit::RowReader reader(m.s, 5);
        ASSERT_NE(reader.next(), nullptr);
    }  // the thread is still reading ahead here
    // The statement is free for the connection again.
    EXPECT_EQ(sqlite3_reset(m.s), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(m.s), SQLITE_ROW);
}

TEST(RowReader, AFailedStepIsThrownAfterTheRowsBeforeIt) {
    for (bool ownMutex : {true, false}) {
        SCOPED_TRACE(ownMutex);
        MemoryDatabase m(0, ownMutex);
        sqlite3_finalize(m.s);
        // abs() of the smallest integer overflows when the engine reaches that row.
        sqlite3_exec(m.db, "UPDATE t SET i = -9223372036854775807 - 1 WHERE i = 300", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m.db, "SELECT abs(i) FROM t ORDER BY rowid", -1, &m.s, nullptr);
        audit::RowReader reader(m.s, 1);
        int seen = 0;
        try {
            while (const audit::RowBatch* batch = reader.next())
                seen += batch->rows();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_STRNE(e.what(), "");
        }
        EXPECT_EQ(seen, 299);
    }
}

}  // namespace
