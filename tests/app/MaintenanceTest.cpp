// Restore and clear through the main window when the file chosen, or the
// live database itself, is not what it should be: nothing is replaced, the
// clerk reads why, and ccdata.db stays byte for byte as it was.
#include <gtest/gtest.h>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/MainWindow.h"
#include "db/Connection.h"
#include "survey/Tables.h"
#include "support/SampleEnterprise.h"
#include "support/TestHome.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

// Messages readable in a failure.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using widgets::Messages::shown;

const QString kKey = QStringLiteral("@tovek");
const QString kNotChanged = QStringLiteral("所选文件不能用于恢复：%1。数据库未做任何更改。");
const QString kNoSafetyCopy = QStringLiteral(
    "无法为当前数据库做安全备份(ccdata.db.bk)，数据库可能正被另一个程序使用，数据库未做任何更改，请稍后再试！");
const QString kUnsoundSafetyCopy =
    QStringLiteral("当前数据库的安全备份(ccdata.db.bk)未通过完整性检查，当前数据库可能已损坏，数据库未做任何更改！");

void addEnterprise(const QString& code) {
    db::Connection c;
    testsupport::SampleEnterprise(code, {{"qymc", "粮库"}}).plant(c);
}

int enterprises(const QString& path = {}) {
    if (path.isEmpty())
        return db::Connection().scalar("SELECT count(*) FROM tz_qiye").toInt();
    return db::Connection(db::Settings{path, kKey}).scalar("SELECT count(*) FROM tz_qiye").toInt();
}

QByteArray fileHash(const QString& path) {
    db::Registry::closeAll();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs one maintenance item, confirming it and choosing `file` when it asks.
QString run(app::MainWindow& m, const char* item, const QString& file = {}) {
    widgets::Messages::clearShown();
    widgets::Messages::setNextAnswers({true});
    if (!file.isEmpty())
        widgets::Dialogs::setNextFileNames({file});
    m.item(QString::fromUtf8(item))->trigger();
    return shown().isEmpty() ? QString() : shown().last().text;
}

// A backup of the live database holding one enterprise, to be spoiled.
QString backupWithOneEnterprise(const testsupport::TestHome& home, const QString& name) {
    db::Connection live;
    const QString path = home.file(name);
    db::backupTo(live, path);
    return path;
}

QString columnList(const QString& table, const QString& without = {}) {
    QStringList columns = survey::table(table).columnNames();
    columns.removeAll(without);
    return columns.join(QLatin1Char(','));
}

// Every column of `table` as a NULL of that name, for a view standing in.
QString nullColumns(const QString& table) {
    QStringList columns;
    for (const QString& name : survey::table(table).columnNames())
        columns << "NULL AS " + name;
    return columns.join(QLatin1Char(','));
}

// Two indexes pointed at each other's pages: every page reads, but
// PRAGMA integrity_check finds rows missing from both.
void spoilIndexes(const QString& path) {
    {
        db::Connection c(db::Settings{path, kKey});
        c.execScript(
            "CREATE TABLE spoil_x(a); CREATE INDEX spoil_ix ON spoil_x(a); INSERT INTO spoil_x VALUES (1), (2), (3);"
            "CREATE TABLE spoil_y(a); CREATE INDEX spoil_iy ON spoil_y(a); INSERT INTO spoil_y VALUES (7), (8);");
        const int ix = c.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'spoil_ix'").toInt();
        const int iy = c.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'spoil_iy'").toInt();
        c.execScript("PRAGMA writable_schema = ON");
        c.exec("UPDATE sqlite_master SET rootpage = ? WHERE name = 'spoil_ix'", {iy});
        c.exec("UPDATE sqlite_master SET rootpage = ? WHERE name = 'spoil_iy'", {ix});
    }
    ASSERT_FALSE(db::integrityProblems(path, kKey).isEmpty());
}

TEST(Maintenance, RestoreRefusesAFileThatLacksPartOfTheSchemaOrIsDamaged) {
    struct Case {
        const char* what;
        QString script;
        QString problem;
    };
    const Case cases[] = {
        {"a survey column missing",
         "ALTER TABLE tz_qiye RENAME TO old_qiye; CREATE TABLE tz_qiye AS SELECT " + columnList("tz_qiye", "sjdw") +
             " FROM old_qiye; DROP TABLE old_qiye;",
         "数据表 tz_qiye 缺少字段 sjdw"},
        {"a survey table missing", "DROP TABLE tz_youguan;", "缺少数据表 tz_youguan"},
        {"a survey table as a view",
         "DROP TABLE tz_huowei; CREATE VIEW tz_huowei AS SELECT " + nullColumns("tz_huowei") + ";",
         "tz_huowei 不是普通数据表"},
        {"a survey table as a virtual table",
         "DROP TABLE tz_aojian; CREATE VIRTUAL TABLE tz_aojian USING fts4(" + columnList("tz_aojian") + ");",
         "tz_aojian 不是普通数据表"},
        {"a code table missing", "DROP TABLE dm_cflx;", "缺少数据表 dm_cflx"},
        {"two tables short at once", "DROP TABLE tz_kudian; DROP TABLE userinfo;",
         "缺少数据表 tz_kudian；缺少数据表 userinfo"},
    };
    for (const Case& c : cases) {
        testsupport::TestHome home;
        addEnterprise("000000001");
        const QString candidate = backupWithOneEnterprise(home, "candidate.bak");
        {
            db::Connection spoil(db::Settings{candidate, kKey});
            spoil.execScript(c.script);
        }
        addEnterprise("000000002");
        app::MainWindow m;
        const QByteArray before = fileHash(home.file("ccdata.db"));

        EXPECT_EQ(run(m, "恢复", candidate), kNotChanged.arg(c.problem)) << c.what;
        EXPECT_EQ(fileHash(home.file("ccdata.db")), before) << c.what;
        EXPECT_EQ(enterprises(), 2) << c.what;
        EXPECT_EQ(QDir(home.path()).entryList({"ccdata.db?*"}), QStringList()) << c.what;  // no copy left behind
    }

    testsupport::TestHome home;
    addEnterprise("000000001");
    const QString damaged = backupWithOneEnterprise(home, "damaged.bak");
    spoilIndexes(damaged);
    app::MainWindow m;
    const QByteArray before = fileHash(home.file("ccdata.db"));
    EXPECT_EQ(run(m, "恢复", damaged), kNotChanged.arg("文件已损坏（完整性检查未通过）"));
    EXPECT_EQ(fileHash(home.file("ccdata.db")), before);
}

// Opening a pipe for reading waits for a writer; a restore that tried would
// hang the program. Should it ever try, the watchdog writes into the pipe
// so the test fails instead of hanging.
TEST(Maintenance, RestoreRefusesWhatIsNotARegularFileWithoutOpeningIt) {
    testsupport::TestHome home;
    addEnterprise("000000001");
    const QString fifo = home.file("pipe.bak");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, home.file("link-to-pipe.bak")));
    QDir().mkpath(home.file("folder.bak"));
    std::atomic<bool> done = false;
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        while (!done) {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    app::MainWindow m;
    const QByteArray before = fileHash(home.file("ccdata.db"));
    for (const char* name : {"pipe.bak", "link-to-pipe.bak", "folder.bak"}) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(run(m, "恢复", home.file(name)), kNotChanged.arg("不是普通文件（如管道、设备或文件夹）")) << name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << name;
    }
    done = true;
    watchdog.join();
    EXPECT_EQ(fileHash(home.file("ccdata.db")), before);
    EXPECT_EQ(enterprises(), 1);
}

// The safety copy is taken before the chosen file is written in, so
// choosing ccdata.db.bk must bring back what it held, not the copy of the
// current data just taken over it.
TEST(Maintenance, RestoreKeepsASoundSafetyCopyAndCanRestoreFromIt) {
    testsupport::TestHome home;
    addEnterprise("000000001");
    const QString saved = backupWithOneEnterprise(home, "saved.bak");
    addEnterprise("000000002");
    app::MainWindow m;

    EXPECT_EQ(run(m, "恢复", saved), QStringLiteral("数据恢复成功！"));
    EXPECT_EQ(enterprises(), 1);
    EXPECT_EQ(enterprises(home.file("ccdata.db.bk")), 2);
    EXPECT_TRUE(db::integrityProblems(home.file("ccdata.db.bk"), kKey).isEmpty());

    EXPECT_EQ(run(m, "恢复", home.file("ccdata.db.bk")), QStringLiteral("数据恢复成功！"));
    EXPECT_EQ(enterprises(), 2);
    EXPECT_EQ(enterprises(home.file("ccdata.db.bk")), 1);
    EXPECT_EQ(QDir(home.path()).entryList({"ccdata.db.?*.*", "ccdata.db.incoming"}), QStringList());
}

// Another instance of the program: its own connection to ccdata.db, which
// this one cannot close.
class OtherProgram {
  public:
    explicit OtherProgram(const QString& path) {
        ok_ = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        const QByteArray key = kKey.toUtf8();
        sqlite3_key(db_, key.constData(), key.size());
    }
    ~OtherProgram() { sqlite3_close(db_); }
    void exec(const char* sql) { ok_ = ok_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // In the middle of an import: its pages are half written into ccdata.db,
    // the originals still in its journal. A byte copy taken now is not a
    // database one could go back to.
    void startImport() {
        exec(
            "PRAGMA cache_size = 10; BEGIN EXCLUSIVE;"
            "INSERT INTO tz_qiye (qymc, qyzzjgdm) VALUES ('另一个程序', '000000099');"
            "CREATE TABLE ballast(b); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
            "INSERT INTO ballast SELECT randomblob(2000) FROM n;");
    }
    void finishImport() { exec("DROP TABLE ballast; COMMIT;"); }
    int enterprises() {
        sqlite3_stmt* st = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM tz_qiye", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }
    bool ok() const { return ok_; }

  private:
    sqlite3* db_ = nullptr;
    bool ok_ = true;
};

TEST(Maintenance, ClearAndRestoreChangeNothingWhileAnotherProgramWrites) {
    for (const char* item : {"清空", "恢复"}) {
        testsupport::TestHome home;
        addEnterprise("000000001");
        const QString saved = backupWithOneEnterprise(home, "saved.bak");
        const QString chosen = item == std::string("恢复") ? saved : QString();
        app::MainWindow m;
        db::Registry::closeAll();
        {
            OtherProgram writer(home.file("ccdata.db"));
            writer.startImport();
            ASSERT_TRUE(writer.ok());
            EXPECT_EQ(run(m, item, chosen), kNoSafetyCopy) << item;
            writer.finishImport();
            EXPECT_TRUE(writer.ok()) << item;
        }
        EXPECT_EQ(enterprises(), 2) << item;  // the other program's import is whole
        EXPECT_TRUE(db::integrityProblems(home.file("ccdata.db"), kKey).isEmpty()) << item;
        EXPECT_FALSE(QFile::exists(home.file("ccdata.db.bk"))) << item;

        // Once it is done, the same item goes through.
        run(m, item, chosen);
        EXPECT_EQ(enterprises(), item == std::string("清空") ? 0 : 1) << item;
        EXPECT_EQ(enterprises(home.file("ccdata.db.bk")), 2) << item;
    }
}

// A live database that fails the integrity check gives an unsound safety
// copy: clear and restore then change nothing and keep the earlier safety
// copy, and a backup of it says it cannot be relied on.
TEST(Maintenance, ADamagedLiveDatabaseIsNeitherReplacedNorPassedOffAsBackedUp) {
    testsupport::TestHome home;
    addEnterprise("000000001");
    const QString saved = backupWithOneEnterprise(home, "saved.bak");
    QFile::copy(saved, home.file("ccdata.db.bk"));
    addEnterprise("000000002");
    db::Registry::closeAll();
    spoilIndexes(home.file("ccdata.db"));
    app::MainWindow m;
    const QByteArray live = fileHash(home.file("ccdata.db"));
    const QByteArray safety = fileHash(home.file("ccdata.db.bk"));

    EXPECT_EQ(run(m, "清空"), kUnsoundSafetyCopy);
    EXPECT_EQ(run(m, "恢复", saved), kUnsoundSafetyCopy);
    EXPECT_EQ(fileHash(home.file("ccdata.db")), live);
    EXPECT_EQ(fileHash(home.file("ccdata.db.bk")), safety);
    EXPECT_EQ(enterprises(), 2);

    EXPECT_EQ(run(m, "备份", home.file("today.bak")),
              QStringLiteral("备份文件未通过完整性检查，当前数据库可能已损坏，请勿依靠这份备份！"));
    EXPECT_EQ(QDir(home.path()).entryList({"ccdata.db?*"}), QStringList{"ccdata.db.bk"});
}

// The restored data is written into ccdata.db, not swapped in under a new
// file: another instance left open reads it, instead of carrying on with a
// file that is no longer there.
TEST(Maintenance, AnotherProgramLeftOpenReadsTheRestoredData) {
    testsupport::TestHome home;
    addEnterprise("000000001");
    const QString saved = backupWithOneEnterprise(home, "saved.bak");
    addEnterprise("000000002");
    OtherProgram other(home.file("ccdata.db"));
    ASSERT_EQ(other.enterprises(), 2);
    app::MainWindow m;
    EXPECT_EQ(run(m, "恢复", saved), QStringLiteral("数据恢复成功！"));
    EXPECT_EQ(other.enterprises(), 1);
    EXPECT_EQ(run(m, "清空"), QStringLiteral("数据清空成功！"));
    EXPECT_EQ(other.enterprises(), 0);
}

}  // namespace
