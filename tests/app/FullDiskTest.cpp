// On a full disk every output is whole or absent and says so: the command
// exits 1 naming the file and the cause, an earlier file at that name stays
// as it was, and no partial file is left behind. The disk is a small tmpfs
// in a mount namespace of the test's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <zip.h>

#include "db/Connection.h"
#include "support/ProgramRun.h"
#include "support/SampleEnterprise.h"
#include "support/TestHome.h"

namespace {

void plantEnterprise() {
    db::Connection c;
    // Photos excused by a remark, so the workbook route has nothing to stop at.
    testsupport::SampleEnterprise("000000001", {{"qymc", "粮库"}, {"xzqhdm", "110101"}, {"tbsj", "2024-02-29 13:05:09"}})
        .storageArea({{"kdmc", "东库区"}, {"remark", "无照片"}})
        .warehouse({{"cfmc", "仓"}, {"sjcr", 50}, {"remark", "无照片"}})
        .plant(c);
    db::Registry::closeAll();
}

// Runs `command` (words after the program, $SMALL/<out> as its output) with
// an earlier file at that name on a disk filled to the last page.
std::optional<testsupport::ProgramRun> onFullDisk(const testsupport::TestHome& home, const QString& command,
                                                  const QString& out) {
    QDir().mkpath(home.file("small"));
    const QString script = QStringLiteral(
                               "printf earlier > \"$SMALL/%1\"\n"
                               "dd if=/dev/zero of=\"$SMALL/fill\" bs=4096 2>/dev/null\n"
                               "\"$SKELVAR\" --home \"%2\" %3\n"
                               "echo \"exit=$?\"\n"
                               "echo \"content=$(cat \"$SMALL/%1\")\"\n"
                               "echo \"files=$(ls -A \"$SMALL\" | tr '\\n' ' ')\"\n")
                               .arg(out, home.path(), command);
    return testsupport::runOnSmallDisk(home.file("small"), 256, script);
}

TEST(FullDisk, EveryOutputIsWholeOrAbsentAndSaysWhy) {
    testsupport::TestHome home;
    plantEnterprise();
    struct Case {
        QString command;
        QString out;
    };
    const Case cases[] = {
        {"report 1 --level 国家汇总 --out \"$SMALL/r.csv\"", "r.csv"},
        {"report all --level 国家汇总 --out \"$SMALL/r.pdf\"", "r.pdf"},
        {"report 11 --level 国家汇总 --out \"$SMALL/r.xlsx\"", "r.xlsx"},
        {"audit --out \"$SMALL/a.csv\"", "a.csv"},
        {"audit --out \"$SMALL/a.xlsx\"", "a.xlsx"},
        {"package data \"$SMALL/p.zip\"", "p.zip"},
        {"package data \"$SMALL/p.zip\" --route database", "p.zip"},
        {"exchange export \"$SMALL/x.xlsx\"", "x.xlsx"},
        {"backup \"$SMALL/b.bak\"", "b.bak"},
        {"report all --level 国家汇总 > \"$SMALL/r.csv\"", "r.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        const std::optional<testsupport::ProgramRun> r = onFullDisk(home, c.command, c.out);
        if (!r)
            GTEST_SKIP() << "no mount namespace here (unshare -rm)";
        const bool redirected = c.command.contains("> ");
        EXPECT_TRUE(r->out.contains("exit=1")) << r->out.toStdString() << r->err.toStdString();
        EXPECT_TRUE(r->err.contains("磁盘空间不足")) << r->err.toStdString();
        // The shell itself truncates a redirected standard output.
        if (!redirected) {
            EXPECT_TRUE(r->out.contains("content=earlier\n")) << r->out.toStdString();
            EXPECT_TRUE(r->out.contains(QStringLiteral("files=%1 fill \n").arg(c.out)) ||
                        r->out.contains(QStringLiteral("files=fill %1 \n").arg(c.out)))
                << r->out.toStdString();
            EXPECT_TRUE(r->err.contains(c.out)) << "the file is named: " << r->err.toStdString();
        }
        EXPECT_FALSE(r->err.contains("数据库错误: 数据库错误")) << r->err.toStdString();
    }
}

TEST(FullDisk, StandardOutputThatCannotBeWrittenFailsTheCommand) {
    testsupport::TestHome home;
    QProcess p;
    p.setStandardOutputFile("/dev/full");
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(e);
    for (const QStringList& args : {QStringList{"report", "1", "--level", "国家汇总"}, QStringList{"audit"},
                                    QStringList{"--help"}}) {
        p.start(testsupport::programPath(), QStringList{"--home", home.path()} + args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 1) << args.join(' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("标准输出")) << args.join(' ').toStdString();
    }
}

TEST(FullDisk, RestoreOnAFullDiskSaysSoAndLeavesNothingBehind) {
    testsupport::TestHome home;
    plantEnterprise();
    const QString backup = home.file("b.bak");
    {
        db::Connection live;
        db::backupTo(live, backup);
    }
    db::Registry::closeAll();
    // The program folder itself on the small disk: the staged database goes beside ccdata.db.
    QDir().mkpath(home.file("small"));
    const QString script = QStringLiteral(
        "cp -r \"%1\"conf.ini \"%1\"ccdata.db \"%1\"doc \"%1\"template \"$SMALL\"/\n"
        "before=$(sha256sum \"$SMALL/ccdata.db\" | cut -c1-64)\n"
        "dd if=/dev/zero of=\"$SMALL/fill\" bs=1024 2>/dev/null\n"
        "\"$SKELVAR\" --home \"$SMALL\" restore \"%2\"\n"
        "echo \"exit=$?\"\n"
        "after=$(sha256sum \"$SMALL/ccdata.db\" | cut -c1-64)\n"
        "[ \"$before\" = \"$after\" ] && echo unchanged\n"
        "echo \"staged=$(ls -A \"$SMALL\" | grep -c incoming)\"\n").arg(home.path(), backup);
    const std::optional<testsupport::ProgramRun> r = testsupport::runOnSmallDisk(home.file("small"), 20480, script);
    if (!r)
        GTEST_SKIP() << "no mount namespace here (unshare -rm)";
    EXPECT_TRUE(r->out.contains("exit=1")) << r->out.toStdString() << r->err.toStdString();
    EXPECT_TRUE(r->err.contains("磁盘空间不足")) << r->err.toStdString();
    EXPECT_FALSE(r->err.contains("不是本系统的数据库备份")) << r->err.toStdString();
    EXPECT_TRUE(r->out.contains("unchanged")) << r->out.toStdString();
    EXPECT_TRUE(r->out.contains("staged=0")) << r->out.toStdString();
}

// A package whose members would not fit the disk of temp/ is refused before
// a byte is unpacked, naming both figures.
TEST(FullDisk, APackageLargerThanTheFreeSpaceIsRefusedBeforeUnpacking) {
    testsupport::TestHome home;
    const QString zip = home.file("big.zip");
    {
        QByteArray noise(2 << 20, '\0');
        quint32 x = 12345;
        for (char& b : noise) {
            x = x * 1664525u + 1013904223u;
            b = char(x >> 24);
        }
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        void* copy = malloc(size_t(noise.size()));
        memcpy(copy, noise.constData(), size_t(noise.size()));
        zip_file_add(z, "20240229130509.db", zip_source_buffer(z, copy, zip_uint64_t(noise.size()), 1), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    QDir().mkpath(home.file("temp"));
    const QString script = QStringLiteral("\"$SKELVAR\" --home \"%1\" import \"%2\"\necho \"exit=$?\"\n")
                               .arg(home.path(), zip);
    const std::optional<testsupport::ProgramRun> r = testsupport::runOnSmallDisk(home.file("temp"), 1024, script);
    if (!r)
        GTEST_SKIP() << "no mount namespace here (unshare -rm)";
    EXPECT_TRUE(r->out.contains("exit=1")) << r->out.toStdString();
    EXPECT_TRUE(r->out.contains("refused: 磁盘空间不足：解压需要 2097152 字节")) << r->out.toStdString();
}

}  // namespace
