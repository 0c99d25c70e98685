// Killing the program in the middle of an import: the survey database must
// pass integrity_check and hold either the state before the package or the
// state after it, never a half.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "db/Connection.h"
#include "exchange/PackageImport.h"
#include "exchange/PackageMaker.h"
#include "settings/Glob.h"
#include "tests/exchange/PackageFixture.h"

using namespace Qt::StringLiterals;
using extest::Home;

namespace {

// The same code is planted at both ends, so the package replaces an enterprise the office already
// has.
const QString kCode = u"000123456"_s;

// Many cargo positions, written in one statement so the fixture is quick.
void addCargoPositions(db::Connection& c, int n) {
    // The recursive CTE counts i from 100 to 99 + n, so n rows are produced. Each i gets a
    // distinct pair ajbh = i / 99 + 1 and hwbh = i % 99 + 1; for example, i = 100 gives 002 and
    // 02.
    c.exec(
        u"WITH RECURSIVE k(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
        "INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh, hwmc) "
        "SELECT ?, '001', '001', printf('%03d', i / 99 + 1), printf('%02d', i % 99 + 1), '货位' FROM k"_s,
        {99 + n, kCode});
}

}  // namespace

TEST(PackageKill, AKilledImportLeavesBeforeOrAfterNeverAHalf) {
    Home from;
    extest::everyKindOfValue(kCode).plant(*from.c);
    addCargoPositions(*from.c, 60000);
    const QString zip = from.file(u"big.zip"_s);
    ASSERT_TRUE(
        exchange::makeDataPackage(*from.c, from.path(), exchange::Route::Database, zip, QDateTime::currentDateTime())
            .made);

    Home to;
    extest::everyKindOfValue(kCode, u"旧名"_s, 3).plant(*to.c);
    const qint64 before = to.c->scalar(u"SELECT COUNT(*) FROM tz_huowei"_s).toLongLong();
    // The 60,000 added positions plus one more make 60,001.
    const qint64 after = 60001;
    const QString key = settings::glob().config.dbPassword;
    const QString folder = to.path();
    const db::Settings dbSettings = to.c->settings();
    // The parent's connection is closed so that no open SQLite handle is carried across fork into
    // the child.
    to.c->close();

    QSet<qint64> seen;
    int killed = 0;
    // The delays are spread so that some kills land early, some mid-import, and some perhaps after
    // it has finished.
    for (int delayMs : {5, 40, 120, 250, 400, 700, 1200}) {
        SCOPED_TRACE(delayMs);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            db::Connection c(dbSettings);
            (void)exchange::importDataPackage(c, folder, key, zip, {});
            c.close();
            // _exit skips the child's atexit and gtest teardown, so only the parent reports
            // results.
            _exit(0);
        }
        usleep(useconds_t(delayMs) * 1000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Only rounds actually ended by the signal count; a child that finished first exits
        // normally.
        if (WIFSIGNALED(status))
            ++killed;

        db::Connection check(dbSettings);
        EXPECT_EQ(check.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        const qint64 rows = check.scalar(u"SELECT COUNT(*) FROM tz_huowei"_s).toLongLong();
        EXPECT_TRUE(rows == before || rows == after) << rows;
        const QString name = check.scalar(u"SELECT qymc FROM tz_qiye WHERE qyzzjgdm = ?"_s, {kCode}).toString();
        // The enterprise name must agree with the row count: the old name with the old rows, the
        // package's name with the new ones.
        EXPECT_EQ(name, rows == before ? u"旧名"_s : u"粮库\"甲\"'一'"_s);
        EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM tz_qiye"_s).toInt(), 1);
        seen.insert(rows);
        check.close();
        // Start each round from the state before the package.
        if (rows == after) {
            db::Connection reset(dbSettings);
            db::Connection::Transaction t(reset);
            for (const char* table : {"tz_qiye", "tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"})
                reset.exec(u"DELETE FROM %1"_s.arg(QString::fromLatin1(table)));
            t.commit();
            reset.close();
            db::Connection again(dbSettings);
            extest::everyKindOfValue(kCode, u"旧名"_s, 3).plant(again);
            again.close();
        }
    }
    // Some rounds must really have been cut short, or nothing was shown.
    EXPECT_GE(killed, 3);
    EXPECT_TRUE(seen.contains(before));
}
