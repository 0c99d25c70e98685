// A backup file comes from outside the program: restoring it brings its rows
// and nothing else (no trigger, view, index or table of its own), refuses
// rows no window could ever reach again, and keeps the photos with the
// database through backup, clear and restore.
#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <ostream>

#include "app/MainWindow.h"
#include "app/Maintenance.h"
#include "app/PhotoBackup.h"
#include "db/Connection.h"
#include "support/ProgramRun.h"
#include "support/SampleEnterprise.h"
#include "support/TestHome.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

// Lets gtest print a QString as quoted text in failure output instead of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using app::maintenance::Outcome;

// Key passed whenever a backup file is opened here directly rather than through the default
// connection.
const QString kKey = QStringLiteral("@tovek");

// Two enterprises, each with a storage area and a warehouse.
void plantTwoEnterprises() {
    db::Connection c;
    // Each enterprise gets one storage area and one warehouse, so tz_cangfang starts with 2 rows;
    // later tests check that count.
    for (const char* code : {"000000001", "000000002"})
        testsupport::SampleEnterprise(code, {{"qymc", "粮库"}, {"xzqhdm", "110101"}})
            .storageArea({{"kdmc", "东库区"}})
            .warehouse({{"cfmc", "1号仓"}, {"sjcr", 5000}})
            .plant(c);
}

// A backup of the live database, changed by `sql`.
QString backupChangedBy(const testsupport::TestHome& home, const QString& name, const QString& sql = {}) {
    const QString path = home.file(name);
    {
        db::Connection live;
        db::backupTo(live, path);
    }
    // With no sql the file is an unchanged backup of the live database.
    if (!sql.isEmpty()) {
        db::Connection c(db::Settings{path, kKey});
        c.execScript(sql);
    }
    return path;
}

QStringList schemaObjects(const QString& types) {
    QStringList names;
    // `types` is pasted into the SQL unquoted, so callers pass quoted literals such as "'trigger',
    // 'view'". ORDER BY name makes two lists comparable whatever order the objects were created
    // in.
    for (const db::Row& r : db::Connection().query(
             QStringLiteral("SELECT name FROM sqlite_master WHERE type IN (%1) ORDER BY name").arg(types)))
        names << r.text(0);
    return names;
}

int count(const QString& sql) { return db::Connection().scalar(sql).toInt(); }

QByteArray fileHash(const QString& path) {
    // Closes the registered connections first, so no connection of this test is left holding the
    // file while it is hashed. A file that cannot be opened gives an empty array.
    db::Registry::closeAll();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

QStringList stagedLeftovers(const testsupport::TestHome& home) {
    // Staging names a restore might leave behind: ccdata.db.incoming*, *.saving* and *.partial*.
    // QDir::Hidden is passed so dot-files are counted too.
    return QDir(home.path()).entryList({"ccdata.db.incoming*", "*.saving*", "*.partial*"}, QDir::Files | QDir::Hidden);
}

// The hostile trigger would delete every other enterprise's warehouses on the next enterprise
// insert. The view, the table and the index are all foreign to the schema.
TEST(RestoreRebuild, ARestoredFileBringsRowsButNoTriggerViewIndexOrTableOfItsOwn) {
    testsupport::TestHome home;
    plantTwoEnterprises();
    const QStringList indexesBefore = schemaObjects("'index'");
    const QString hostile = backupChangedBy(
        home, "hostile.bak",
        "CREATE TRIGGER wipe AFTER INSERT ON tz_qiye BEGIN "
        "  DELETE FROM tz_cangfang WHERE qyzzjgdm <> NEW.qyzzjgdm; END;"
        "CREATE VIEW v_all AS SELECT * FROM tz_qiye;"
        "CREATE TABLE extra (x); INSERT INTO extra VALUES (1);"
        "CREATE INDEX ix_extra_name ON tz_qiye (qymc);");

    const app::maintenance::Result r = app::maintenance::restore(hostile);
    // On failure, prints the problems and the reason so the refusal can be read.
    ASSERT_EQ(r.outcome, Outcome::Done) << r.problems.join(";").toStdString() << r.reason.toStdString();

    EXPECT_EQ(schemaObjects("'trigger', 'view'"), QStringList());
    EXPECT_FALSE(schemaObjects("'table'").contains("extra"));
    // Equal to the list before restore: the index the file added is gone and the program's own
    // indexes are all still there.
    EXPECT_EQ(schemaObjects("'index'"), indexesBefore);
    EXPECT_EQ(count("SELECT count(*) FROM tz_cangfang"), 2);
    // What the trigger would have done at the next import.
    db::Connection().exec("INSERT INTO tz_qiye (qymc, qyzzjgdm) VALUES ('新粮库', '000000003')");
    // Still 2 after the insert of 000000003. Had the trigger come across, it would have deleted
    // both warehouses, since neither belongs to the new enterprise.
    EXPECT_EQ(count("SELECT count(*) FROM tz_cangfang"), 2);
    EXPECT_EQ(stagedLeftovers(home), QStringList());
}

// Each case spoils one row of the backup. The refusal must be a single problem naming the table,
// the column and the record, while the live file hash stays the same.
TEST(RestoreRebuild, RowsWithoutAWholeKeyOrWithInfiniteNumbersAreRefusedNamingTableRecordAndColumn) {
    struct Case {
        const char* what;
        QString sql;
        QStringList named;  // every one appears in the refusal
    };
    const Case cases[] = {
        {"enterprise code NULL", "UPDATE tz_qiye SET qyzzjgdm = NULL WHERE qyzzjgdm = '000000002'",
         {"tz_qiye", "qyzzjgdm", "组织机构代码"}},
        {"warehouse code empty", "UPDATE tz_cangfang SET cfbm = '' WHERE qyzzjgdm = '000000001'",
         {"tz_cangfang", "cfbm", "000000001"}},
        {"storage area code blank", "UPDATE tz_kudian SET kdbm = ' 　' WHERE qyzzjgdm = '000000002'",
         {"tz_kudian", "kdbm", "000000002"}},
        {"infinite capacity", "UPDATE tz_cangfang SET sjcr = 1e999 WHERE qyzzjgdm = '000000002'",
         {"tz_cangfang", "sjcr", "000000002", "不是有限的数"}},
    };
    // Every case starts from a fresh home, so one case's spoiled file cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestHome home;
        plantTwoEnterprises();
        const QString file = backupChangedBy(home, "bad.bak", c.sql);
        const QByteArray before = fileHash(home.file("ccdata.db"));

        const app::maintenance::Result r = app::maintenance::restore(file);
        EXPECT_EQ(r.outcome, Outcome::Refused);
        ASSERT_EQ(r.problems.size(), 1);
        for (const QString& word : c.named)
            EXPECT_TRUE(r.problems.first().contains(word)) << r.problems.first().toStdString() << " lacks " << word.toStdString();
        EXPECT_EQ(fileHash(home.file("ccdata.db")), before);
        EXPECT_EQ(stagedLeftovers(home), QStringList());
    }
}

TEST(RestoreRebuild, ValuesAnEarlierVersionLetInAreRestoredAndListed) {
    testsupport::TestHome home;
    plantTwoEnterprises();
    // printf('%.*c', 300, 'x') makes a name of 300 'x' characters for enterprise 000000001.
    const QString file =
        backupChangedBy(home, "old.bak", "UPDATE tz_qiye SET qymc = printf('%.*c', 300, 'x') WHERE qyzzjgdm = '000000001'");
    const app::maintenance::Result r = app::maintenance::restore(file);
    ASSERT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(r.listedTotal, 1);
    ASSERT_EQ(r.listed.size(), 1);
    EXPECT_TRUE(r.listed.first().contains("qymc") && r.listed.first().contains("000000001")) << r.listed.first().toStdString();
    EXPECT_EQ(count("SELECT length(qymc) FROM tz_qiye WHERE qyzzjgdm = '000000001'"), 300);

    // The window says so beside the success.
    app::MainWindow m;
    widgets::Messages::clearShown();
    widgets::Messages::setNextAnswers({true});
    widgets::Dialogs::setNextFileNames({file});
    m.item("恢复")->trigger();
    const auto& shown = widgets::Messages::shown();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[shown.size() - 2].text, "数据恢复成功！");
    EXPECT_TRUE(shown.last().text.contains("qymc")) << shown.last().text.toStdString();
}

TEST(RestoreRebuild, AFileWithoutAccountsKeepsTheFirstAccountOfTheBlankDatabase) {
    testsupport::TestHome home;
    plantTwoEnterprises();
    // An emptied userinfo table: the restore must still leave exactly one admin account, taken
    // from the blank database.
    const QString file = backupChangedBy(home, "package.db", "DELETE FROM userinfo");  // as a report package is
    ASSERT_EQ(app::maintenance::restore(file).outcome, Outcome::Done);
    EXPECT_EQ(count("SELECT count(*) FROM userinfo WHERE f2 = 'admin'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM tz_cangfang"), 2);
}

TEST(RestoreRebuild, TriggersAndViewsLeftByAnEarlierRestoreGoAtTheNextStartAndAreNamedOnce) {
    testsupport::TestHome home;
    plantTwoEnterprises();
    // Created directly in the live database, as an earlier restore could have left them.
    db::Connection().execScript(
        "CREATE TRIGGER wipe AFTER INSERT ON tz_qiye BEGIN DELETE FROM tz_cangfang; END;"
        "CREATE VIEW v_all AS SELECT * FROM tz_qiye;");
    // Closes this test's connections before a separate program process opens the same database.
    db::Registry::closeAll();

    const testsupport::ProgramRun first =
        testsupport::runProgram({"--home", home.path(), "report", "1", "--level", "国家汇总"});
    EXPECT_EQ(first.code, 0) << first.err.toStdString();
    // The first start removes both objects, reports them on standard error, and still exits 0 from
    // the report.
    EXPECT_TRUE(first.err.contains("触发器 wipe") && first.err.contains("视图 v_all")) << first.err.toStdString();
    const testsupport::ProgramRun second =
        testsupport::runProgram({"--home", home.path(), "report", "1", "--level", "国家汇总"});
    // The second start finds nothing to remove, so no "已删除" line appears. A direct call to
    // removeForeignSchemaObjects also returns an empty list.
    EXPECT_FALSE(second.err.contains("已删除")) << second.err.toStdString();
    EXPECT_EQ(schemaObjects("'trigger', 'view'"), QStringList());
    EXPECT_EQ(app::maintenance::removeForeignSchemaObjects(), QStringList());
}

// Every file below `folder`, by relative path.
QMap<QString, QByteArray> filesBelow(const QString& folder) {
    // Keys are paths relative to `folder`, so trees in different places compare equal when their
    // contents match. An unreadable file is stored with empty contents.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files.insert(QDir(folder).relativeFilePath(path), f.readAll());
    }
    return files;
}

using testsupport::writeFile;

// Clears earlier messages, answers yes to the confirmation, and queues `file` for the file dialog
// when given. Returns the last message shown, or an empty string if none was shown.
QString runItem(app::MainWindow& m, const char* item, const QString& file = {}) {
    widgets::Messages::clearShown();
    widgets::Messages::setNextAnswers({true});
    if (!file.isEmpty())
        widgets::Dialogs::setNextFileNames({file});
    m.item(QString::fromUtf8(item))->trigger();
    return widgets::Messages::shown().isEmpty() ? QString() : widgets::Messages::shown().last().text;
}

TEST(PhotoBackup, PhotosSurviveBackupClearAndRestore) {
    testsupport::TestHome home;
    plantTwoEnterprises();
    // The contents begin with the JPEG start marker bytes.
    writeFile(home.file("upload/images/北京市/市辖区/东城区/110101_000000001_001_1.jpg"), "\xFF\xD8\xFF one");
    writeFile(home.file("upload/images/北京市/市辖区/东城区/110101_000000002_001_2.jpg"), "\xFF\xD8\xFF two");
    const QMap<QString, QByteArray> photos = filesBelow(home.file("upload/images"));
    app::MainWindow m;

    const QString chosen = home.file("备份-今天.bak");
    EXPECT_EQ(runItem(m, "备份", chosen), "数据备份成功！");
    ASSERT_FALSE(widgets::Dialogs::askedPaths().isEmpty());
    // The name proposed in the save dialog ends with 备份- followed by today's date in yyyy-MM-dd
    // format.
    EXPECT_TRUE(widgets::Dialogs::askedPaths().last().endsWith(
        "备份-" + QDate::currentDate().toString("yyyy-MM-dd")))
        << widgets::Dialogs::askedPaths().last().toStdString();
    EXPECT_TRUE(QFile::exists(chosen));
    // A backup writes its photo archive beside the database file, while the database file itself
    // still passes the integrity check.
    EXPECT_TRUE(QFile::exists(app::maintenance::photoArchiveOf(chosen)));
    EXPECT_TRUE(db::integrityProblems(chosen, kKey).isEmpty());  // still a plain database

    EXPECT_EQ(runItem(m, "清空"), "数据清空成功！");
    // Clearing moves the photos to upload/images.bk, in the same way the database is kept as
    // ccdata.db.bk.
    EXPECT_FALSE(QDir(home.file("upload/images")).exists());
    EXPECT_EQ(filesBelow(home.file("upload/images.bk")), photos);  // kept as ccdata.db.bk keeps the database

    EXPECT_EQ(runItem(m, "恢复", chosen), "数据恢复成功！");
    EXPECT_EQ(filesBelow(home.file("upload/images")), photos);
    EXPECT_EQ(count("SELECT count(*) FROM tz_cangfang"), 2);
    EXPECT_EQ(stagedLeftovers(home), QStringList());
    // No photo staging folder remains after a successful restore.
    EXPECT_FALSE(QDir(home.file("upload/images.incoming")).exists());
}

TEST(PhotoBackup, ABackupWithoutItsPhotoArchiveLeavesThePhotosAsTheyAre) {
    testsupport::TestHome home;
    plantTwoEnterprises();
    // Taken before any photo exists, so no photo archive is written next to it.
    const QString plain = backupChangedBy(home, "plain.bak");  // an older backup: the database alone
    writeFile(home.file("upload/images/a/110101_000000001_001_1.jpg"), "\xFF\xD8\xFF one");
    const QMap<QString, QByteArray> photos = filesBelow(home.file("upload/images"));
    const app::maintenance::Result r = app::maintenance::restore(plain);
    EXPECT_EQ(r.outcome, Outcome::Done);
    // Without an archive, photosRestored stays false and the photos already present are left
    // untouched.
    EXPECT_FALSE(r.photosRestored);
    EXPECT_EQ(filesBelow(home.file("upload/images")), photos);
}

TEST(PhotoBackup, ADamagedPhotoArchiveRefusesTheWholeRestore) {
    testsupport::TestHome home;
    plantTwoEnterprises();
    const QString file = backupChangedBy(home, "b.bak", "DELETE FROM tz_cangfang");
    // Overwrites the archive path with bytes that are not a zip.
    writeFile(app::maintenance::photoArchiveOf(file), "not a zip at all");
    const QByteArray before = fileHash(home.file("ccdata.db"));
    const app::maintenance::Result r = app::maintenance::restore(file);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    ASSERT_EQ(r.problems.size(), 1);
    // The refusal names the archive file. The database stays as it was, even though this backup
    // would have emptied tz_cangfang.
    EXPECT_TRUE(r.problems.first().contains("b.bak.photos.zip")) << r.problems.first().toStdString();
    EXPECT_EQ(fileHash(home.file("ccdata.db")), before);
    EXPECT_EQ(stagedLeftovers(home), QStringList());
}

// Exit code 2 is for usage errors, 1 for refusals and 0 for success. The backup case comes before
// the restore case so the restore has a file to read.
TEST(MaintenanceCommands, BackupAndRestoreAsOfficesScriptThem) {
    testsupport::TestHome home;
    plantTwoEnterprises();
    writeFile(home.file("upload/images/a/110101_000000001_001_1.jpg"), "\xFF\xD8\xFF one");
    // Closes this test's connections before the program runs in separate processes.
    db::Registry::closeAll();
    const QStringList h = {"--home", home.path()};
    const QString file = home.file("nightly.bak");

    struct Case {
        QStringList args;
        int code;
        const char* said;  // in standard output when done, in standard error otherwise
    };
    const Case cases[] = {
        {{"backup"}, 2, "用法"},
        {{"backup", "a", "b"}, 2, "用法"},
        {{"restore"}, 2, "用法"},
        {{"backup", home.file("ccdata.db")}, 1, "不能备份到本系统正在使用的数据库文件"},
        {{"restore", home.file("missing.bak")}, 1, "不是本系统的数据库备份"},
        {{"restore", home.file("conf.ini")}, 1, "不是本系统的数据库备份"},
        {{"backup", file}, 0, "数据备份成功"},
        {{"restore", file}, 0, "数据恢复成功"},
    };
    for (const Case& c : cases) {
        const testsupport::ProgramRun r = testsupport::runProgram(h + c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_TRUE((c.code == 0 ? r.out : r.err).contains(QString::fromUtf8(c.said)))
            << c.args.join(' ').toStdString() << " said: " << r.out.toStdString() << r.err.toStdString();
    }
    // A backup made from the command line writes the photo archive too.
    EXPECT_TRUE(QFile::exists(app::maintenance::photoArchiveOf(file)));
    EXPECT_EQ(count("SELECT count(*) FROM tz_cangfang"), 2);
    // Run without --home; only the help text is checked.
    const testsupport::ProgramRun help = testsupport::runProgram({"--help"});
    EXPECT_TRUE(help.out.contains("backup FILE") && help.out.contains("restore FILE")) << help.out.toStdString();
}

}  // namespace
