// The delivered blank database: every table and column, the code lists, the
// regions, one account whose password is not kept in the clear, and a file
// that cannot be read without the key.
#include <gtest/gtest.h>

#include <QFile>

#include "db/Connection.h"
#include "db/Passwords.h"
#include "db/Schema.h"
#include "settings/Glob.h"
#include "support/TestHome.h"
#include "survey/Tables.h"

namespace {

// Reads the first column of the single-row result of a counting query as an integer.
qint64 count(db::Connection& c, const QString& sql) { return c.scalar(sql).toLongLong(); }

TEST(BlankDatabase, HoldsEveryTableAndColumn) {
    testsupport::TestHome home;
    db::Connection c;
    // Walks every column that each table's package description lists, so a column added to a
    // description but not to the blank database fails here with its table and column named.
    for (const survey::Table& table : survey::tables())
        for (const QString& column : table.packageColumns())
            EXPECT_TRUE(db::hasColumn(c, table.name, column))
                << table.name.toStdString() << "." << column.toStdString();
    // The ID column is expected on these four tables only; other tables are not checked for it.
    for (const char* table : {"tz_cangfang", "tz_youguan", "tz_aojian", "tz_huowei"})
        EXPECT_TRUE(db::hasColumn(c, QString::fromLatin1(table), QStringLiteral("ID"))) << table;
    for (const char* table : {"tz_qiye", "tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei"})
        EXPECT_TRUE(db::hasColumn(c, QString::fromLatin1(table), QStringLiteral("sbbs"))) << table;
    EXPECT_FALSE(db::hasColumn(c, QStringLiteral("tz_youguan"), QStringLiteral("sbbs")));
    EXPECT_TRUE(db::hasColumn(c, QStringLiteral("tz_cangfang"), QStringLiteral("pf_cr")));

    // The photo folders take the third, fourth and fifth county columns.
    const QList<db::Row> county = c.query(QStringLiteral("SELECT * FROM county LIMIT 1"));
    ASSERT_EQ(county.size(), 1);
    // The whole caption list is compared in order, so renaming or reordering any county column
    // fails the test, not only the three photo-folder columns.
    EXPECT_EQ(county.first().columns(), (QStringList{"代码", "省直管县标识", "省", "市", "名称"}));
}

TEST(BlankDatabase, HoldsReferenceData) {
    testsupport::TestHome home;
    db::Connection c;
    // Exact counts pin the delivered reference data; any change to these lists must change these
    // numbers too.
    EXPECT_EQ(count(c, "SELECT count(*) FROM province"), 31);
    EXPECT_EQ(count(c, "SELECT count(*) FROM city"), 342);
    EXPECT_EQ(count(c, "SELECT count(*) FROM county"), 2978);
    EXPECT_EQ(count(c, "SELECT count(*) FROM 汇总级别"), 6);
    EXPECT_EQ(count(c, "SELECT count(*) FROM userinfo"), 1);
    // Ordering the inner select by 序号 fixes the order group_concat joins in, which is the order
    // the six levels are expected in.
    EXPECT_EQ(
        c.scalar("SELECT group_concat(汇总级别, ',') FROM (SELECT 汇总级别 FROM 汇总级别 ORDER BY 序号)").toString(),
        QStringLiteral("国家汇总,省级汇总,地级汇总,县级汇总,新疆生产建设兵团,黑龙江省农垦总局"));
    // Sorted by TAB, not by bh, so 05 comes before 04 and 06 comes last.
    EXPECT_EQ(c.scalar("SELECT group_concat(bh, ',') FROM (SELECT bh FROM dm_cflx ORDER BY TAB)").toString(),
              QStringLiteral("01,02,03,05,04,07,08,09,99,06"));
    EXPECT_EQ(c.scalar("SELECT group_concat(mc, ',') FROM (SELECT mc FROM dm_cfjg ORDER BY bh)").toString(),
              QStringLiteral("钢筋混凝土,钢板,砖混,砼,其他"));
    EXPECT_EQ(c.scalar("SELECT mc FROM dm_ygzt WHERE bh = '05'").toString(), QStringLiteral("死角罐"));
    for (const char* company :
         {"中国储备粮管理总公司", "中粮集团有限责任公司", "中国中纺集团公司", "新疆生产建设兵团", "黑龙江省农垦总局"})
        EXPECT_GT(
            count(c, QStringLiteral("SELECT count(*) FROM 分公司 WHERE 公司 = '%1'").arg(QString::fromUtf8(company))),
            0)
            << company;
    // Every county flagged as directly administered by the province must sit under the city name
    // 省直辖县.
    EXPECT_EQ(count(c, "SELECT count(*) FROM county WHERE 省直管县标识 = 1 AND 市 <> '省直辖县'"), 0);
}

TEST(BlankDatabase, AccountPasswordIsHashedAndFileIsEnciphered) {
    testsupport::TestHome home;
    {
        db::Connection c;
        const QString stored = c.scalar("SELECT passwd FROM userinfo").toString();
        EXPECT_NE(stored, QStringLiteral("123456"));
        EXPECT_FALSE(stored.contains(QStringLiteral("123456")));
        EXPECT_TRUE(db::verifyPassword(QStringLiteral("123456"), stored));
        EXPECT_FALSE(db::verifyPassword(QStringLiteral("12345"), stored));
    }
    const QString path = settings::glob().databasePath();
    EXPECT_TRUE(db::canOpen(path, QStringLiteral("@tovek")));
    EXPECT_FALSE(db::canOpen(path, QStringLiteral("wrong key")));
    // An empty key must fail just as a wrong one does.
    EXPECT_FALSE(db::canOpen(path, QString()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A plain SQLite file starts with the header "SQLite format 3"; an enciphered one must not.
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
}

// A new office's first summary table and first enterprise list do not wait
// for indexes to be built: they come with the blank database, led by the
// enterprise code (warehouses, tanks) or the county code (enterprises).
TEST(BlankDatabase, HoldsTheIndexesTheSummaryTablesAndTheListReadThrough) {
    testsupport::TestHome home;
    db::Connection c;
    struct Case {
        const char* index;
        const char* table;
        const char* firstColumn;
    };
    for (const Case& k :
         {Case{"ix_qiye_report", "tz_qiye", "xzqhdm"}, Case{"ix_cangfang_report", "tz_cangfang", "qyzzjgdm"},
          Case{"ix_youguan_report", "tz_youguan", "qyzzjgdm"}, Case{"ix_qiye_list", "tz_qiye", "xzqhdm"}}) {
        const QString name = QString::fromLatin1(k.index);
        ASSERT_TRUE(db::hasIndex(c, name)) << k.index;
        // tbl_name in sqlite_master names the table that the index belongs to.
        EXPECT_EQ(c.scalar("SELECT tbl_name FROM sqlite_master WHERE name = ?", {name}).toString(),
                  QString::fromLatin1(k.table));
        // index_info lists the index's columns in key order, so its first row is the leading
        // column.
        const QList<db::Row> columns = c.query(QStringLiteral("PRAGMA index_info(%1)").arg(name));
        ASSERT_FALSE(columns.isEmpty()) << k.index;
        EXPECT_EQ(columns.first().text(QStringLiteral("name")), QString::fromLatin1(k.firstColumn));
    }
    // The negative case keeps hasIndex from passing by always answering true.
    EXPECT_FALSE(db::hasIndex(c, QStringLiteral("ix_no_such_index")));
}

TEST(Passwords, SaltedAndRejectsMalformedStoredText) {
    const QString a = db::hashPassword(QStringLiteral("secret"));
    const QString b = db::hashPassword(QStringLiteral("secret"));
    EXPECT_NE(a, b);  // random salt
    EXPECT_TRUE(db::verifyPassword(QStringLiteral("secret"), b));
    // Each of these stored forms, the empty one included, must be refused, never accepted as a
    // match.
    for (const char* stored : {"", "secret", "pbkdf2-sha256$x$y$z", "pbkdf2-sha256$0$AAAA$AAAA", "md5$1$a$b"})
        EXPECT_FALSE(db::verifyPassword(QStringLiteral("secret"), QString::fromLatin1(stored))) << stored;
}

}  // namespace
