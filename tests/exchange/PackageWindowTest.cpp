// The two package windows and the commands, as the user sees them: the
// names offered and written, the messages with their titles, the preview
// question, and the lines and exit codes of the commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QFile>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTextStream>
#include <QtTest/QTest>

#include "exchange/window/ImportPackageWindow.h"
#include "exchange/window/MakePackageWindow.h"
#include "exchange/PackageArchive.h"
#include "exchange/PackageCommand.h"
#include "exchange/PackageMaker.h"
#include "fields/Photo.h"
#include "settings/Glob.h"
#include "tests/exchange/PackageFixture.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

using namespace Qt::StringLiterals;
using extest::Home;
using widgets::Messages::Icon;

namespace {

// Enterprise code shared by most tests; it shows up in the question text ("000123456 旧名") and in
// photo names such as 110101_000123456_001_p.jpg.
const QString kCode = u"000123456"_s;

// What one command call left behind: its exit code and everything it wrote to its output and error
// streams.
struct CommandRun {
    int code;
    QString out, err;
};

// Runs a command entry point with two string-backed streams standing in for standard output and
// error. It flushes both streams before reading the strings, so text still buffered in a stream is
// not lost from out or err.
CommandRun command(int (*fn)(const QStringList&, QTextStream&, QTextStream&, const QString&), const QStringList& args,
                   const QString& folder) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = fn(args, o, e, folder);
    o.flush();
    e.flush();
    return {code, out, err};
}

}  // namespace

// Each pass makes a fresh window and clears both recorders, so the counts of one refer to that
// pass only. "a" gets ".zip" added and becomes a.zip. "b.zip" already ends in .zip and is kept as
// it is, so no b.zip.zip is written.
TEST(PackageWindow, MakesTheDataPackageUnderTheChosenNameAndSaysSo) {
    Home home;
    extest::everyKindOfValue(kCode, u"粮库"_s).plant(*home.c);
    for (const auto& [chosen, written] : {std::pair{u"a"_s, u"a.zip"_s}, std::pair{u"b.zip"_s, u"b.zip"_s}}) {
        widgets::Messages::clearShown();
        widgets::Dialogs::clearRecorded();
        // Queues the path the save dialog will return, so the click runs without a real dialog.
        widgets::Dialogs::setNextFileNames({home.file(chosen)});
        exchange::MakePackageWindow form;
        EXPECT_EQ(form.windowTitle(), u"制作上报文件"_s);
        // The progress bar is hidden until a package is made.
        EXPECT_FALSE(form.progress()->isVisibleTo(&form));
        QTest::mouseClick(form.dataButton(), Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(home.file(written))) << written.toStdString();
        EXPECT_FALSE(QFile::exists(home.file(written + u".zip"_s)));
        ASSERT_EQ(widgets::Messages::shown().size(), 1);
        EXPECT_EQ(widgets::Messages::shown()[0].title, u"提示"_s);
        EXPECT_EQ(widgets::Messages::shown()[0].text, u"文件保存成功！"_s);
        ASSERT_EQ(widgets::Dialogs::askedPaths().size(), 1);
        // The name offered in the save dialog starts with the planted enterprise name followed by
        // "_数据_".
        EXPECT_TRUE(widgets::Dialogs::askedPaths()[0].startsWith(u"粮库_数据_"_s))
            << widgets::Dialogs::askedPaths()[0].toStdString();
        // After the run the button is enabled again, so a second package can be made.
        EXPECT_TRUE(form.dataButton()->isEnabled());
    }
}

// Nothing is planted in this Home. The picture button therefore finds no photos and reports one
// critical error instead of writing an empty archive.
TEST(PackageWindow, NothingToPackSaysCompressionFailed) {
    Home home;
    widgets::Messages::clearShown();
    widgets::Dialogs::setNextFileNames({home.file(u"pics"_s)});
    exchange::MakePackageWindow form;
    QTest::mouseClick(form.pictureButton(), Qt::LeftButton);
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown()[0].title, u"错误"_s);
    EXPECT_EQ(widgets::Messages::shown()[0].text, u"压缩文件失败：没有照片可以打包"_s);
    EXPECT_EQ(widgets::Messages::shown()[0].icon, Icon::Critical);
    EXPECT_FALSE(QFile::exists(home.file(u"pics.zip"_s)));
}

TEST(PackageWindow, SummaryEditionHidesThePictureButton) {
    Home home;
    // A configuration with version=1 selects the edition in which the picture button is hidden.
    // The data button's position is pinned as well, so a change to that layout is caught.
    home.folder.reconfigure(u"[sys]\nversion=1\n"_s);
    exchange::MakePackageWindow form;
    EXPECT_FALSE(form.pictureButton()->isVisibleTo(&form));
    EXPECT_EQ(form.dataButton()->y(), 150);
}

// The source Home and the target Home hold the same enterprise code under different names. Whether
// an import happened is seen from the stored name: 旧名 stays until an accepted import replaces it
// with 新名.
TEST(PackageWindow, ImportPreviewsAsksOnceAndImports) {
    Home from;
    extest::everyKindOfValue(kCode, u"新名"_s).plant(*from.c);
    const QString zip = from.file(u"p.zip"_s);
    ASSERT_TRUE(
        exchange::makeDataPackage(*from.c, from.path(), exchange::Route::Database, zip, QDateTime::currentDateTime())
            .made);
    Home to;
    extest::everyKindOfValue(kCode, u"旧名"_s).plant(*to.c);
    exchange::ImportPackageWindow form;
    EXPECT_EQ(form.windowTitle(), u"上报数据入库"_s);
    EXPECT_EQ(form.pictureButton()->text(), u" 图片入库"_s);

    // Declined: nothing changes.
    const QList<QVariantList> before = extest::snapshot(*to.c);
    widgets::Messages::clearShown();
    widgets::Dialogs::setNextFileNames({zip});
    // A declining answer is queued for the preview question. The question is the only message, and
    // the snapshot proves nothing was written.
    widgets::Messages::setNextAnswers({false});
    QTest::mouseClick(form.dataButton(), Qt::LeftButton);
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown()[0].icon, Icon::Question);
    EXPECT_EQ(widgets::Messages::shown()[0].title, u"操作提示"_s);
    // The question names the stored enterprise that the package would overwrite, by code and
    // current name.
    EXPECT_TRUE(widgets::Messages::shown()[0].text.contains(u"覆盖企业：000123456 旧名"_s))
        << widgets::Messages::shown()[0].text.toStdString();
    EXPECT_EQ(extest::snapshot(*to.c), before);

    widgets::Messages::clearShown();
    widgets::Dialogs::setNextFileNames({zip});
    widgets::Messages::setNextAnswers({true});
    QTest::mouseClick(form.dataButton(), Qt::LeftButton);
    // After an accepted question there are two messages: the question at index 0 and the success
    // at index 1.
    ASSERT_EQ(widgets::Messages::shown().size(), 2);
    EXPECT_EQ(widgets::Messages::shown()[1].title, u"提示"_s);
    EXPECT_EQ(widgets::Messages::shown()[1].text, u"文件导入成功！"_s);
    EXPECT_EQ(to.c->scalar(u"SELECT qymc FROM tz_qiye"_s).toString(), u"新名"_s);

    // A broken package is not asked about: one message says it failed, which and why.
    pkgtest::writeZip(to.file(u"bad.zip"_s), {{u"../x"_s, "x"}});
    widgets::Messages::clearShown();
    widgets::Dialogs::setNextFileNames({to.file(u"bad.zip"_s)});
    // An accepting answer is queued anyway. If the broken package were asked about, a second
    // message would follow, so the count of one shows no question was put.
    widgets::Messages::setNextAnswers({true});
    QTest::mouseClick(form.dataButton(), Qt::LeftButton);
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown()[0].title, u"提示"_s);
    EXPECT_TRUE(widgets::Messages::shown()[0].text.startsWith(u"文件导入失败！\n\nbad.zip："_s))
        << widgets::Messages::shown()[0].text.toStdString();
}

// One package, as the user meets the ends of a data import: a damaged
// archive, a data package holding only photos (filed all the same), a
// package without enterprises. None is asked about.
TEST(PackageWindow, OnePackageThatCannotBeImportedIsToldInOneMessage) {
    // Two packages that cannot be imported as data, each taken alone. Neither is asked about, and
    // neither changes the database. Only the photo-only one files its photo.
    Home to;
    const QString damaged = to.file(u"damaged.zip"_s), photos = to.file(u"photos.zip"_s);
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes begin with the zip local-file signature, so the file passes for an archive until
    // it is read.
    f.write("PK\x03\x04 not really a zip archive");
    f.close();
    pkgtest::writeZip(photos, {{u"110101_000123456_001_p.jpg"_s, pkgtest::jpegBytes("one")}});
    struct Case {
        QString zip;
        QString text;  // the message starts with it
        bool filed;
    };
    for (const Case& c : {Case{damaged, u"文件导入失败！\n\ndamaged.zip："_s, false},
                          Case{photos, u"没有找到相应文件，导入结束"_s, true}}) {
        SCOPED_TRACE(c.zip.toStdString());
        exchange::ImportPackageWindow form;
        const QList<QVariantList> before = extest::snapshot(*to.c);
        widgets::Messages::clearShown();
        widgets::Dialogs::setNextFileNames({c.zip});
        // A question would carry the title 操作提示. A title of 提示 on a single message therefore shows
        // that no question was asked.
        widgets::Messages::setNextAnswers({false});  // a question would be declined
        QTest::mouseClick(form.dataButton(), Qt::LeftButton);
        ASSERT_EQ(widgets::Messages::shown().size(), 1);
        EXPECT_EQ(widgets::Messages::shown()[0].title, u"提示"_s);
        EXPECT_TRUE(widgets::Messages::shown()[0].text.startsWith(c.text))
            << widgets::Messages::shown()[0].text.toStdString();
        EXPECT_EQ(extest::snapshot(*to.c), before);
        // filesBelow maps each file under upload/images to its bytes. Only the keys are searched,
        // for a path ending in the photo's name.
        const QMap<QString, QByteArray> filed = pkgtest::filesBelow(to.file(u"upload/images"_s));
        EXPECT_EQ(std::any_of(filed.keyBegin(), filed.keyEnd(),
                              [](const QString& path) { return path.endsWith(u"110101_000123456_001_p.jpg"_s); }),
                  c.filed);
        EXPECT_TRUE(form.dataButton()->isEnabled());
    }
}

// Three packages are chosen at once: two valid ones built in their own Homes, and bad.zip, whose
// member path contains backslash parent steps. One preview list is asked about, one progress bar
// counts all three, and one closing list reports the outcome.
TEST(PackageWindow, SeveralPackagesAtOnceOneListToAskOneProgressBarAndAClosingList) {
    Home from;
    const QStringList codes = {u"000000001"_s, u"000000002"_s};
    QStringList zips;
    for (const QString& code : codes) {
        Home one;
        extest::everyKindOfValue(code, u"粮库"_s + code.right(1)).plant(*one.c);
        zips << from.file(code + u".zip"_s);
        ASSERT_TRUE(exchange::makeDataPackage(*one.c, one.path(), exchange::Route::Database, zips.last(),
                                              QDateTime::currentDateTime())
                        .made);
    }
    pkgtest::writeZip(from.file(u"bad.zip"_s), {{u"a\\..\\b"_s, "x"}});
    Home to;
    exchange::ImportPackageWindow form;
    using Mark = exchange::ImportListRow::Mark;

    // Declined: nothing changes, and no message box is shown.
    const QList<QVariantList> before = extest::snapshot(*to.c);
    // The three paths are joined by newlines into one queued dialog answer, and the window treats
    // them as three packages: the heading counts 3.
    const QString chosen = zips[0] + u"\n"_s + from.file(u"bad.zip"_s) + u"\n"_s + zips[1];
    {
        widgets::Messages::clearShown();
        widgets::Dialogs::setNextFileNames({chosen});
        pkgtest::ListAnswers answers({false});
        QTest::mouseClick(form.dataButton(), Qt::LeftButton);
        ASSERT_EQ(answers.seen().size(), 1);
        EXPECT_TRUE(answers.seen()[0].asked);
        EXPECT_TRUE(widgets::Messages::shown().isEmpty());
        EXPECT_EQ(extest::snapshot(*to.c), before);
    }

    widgets::Messages::clearShown();
    widgets::Dialogs::setNextFileNames({chosen});
    // Held through a unique_ptr so it can be released once the closing list has been copied,
    // before the picture run makes its own recorder.
    auto answers = std::make_unique<pkgtest::ListAnswers>(QList<bool>{true});
    QTest::mouseClick(form.dataButton(), Qt::LeftButton);
    EXPECT_TRUE(widgets::Messages::shown().isEmpty());
    // An accepted run shows two lists and no message box: the preview, then the closing list.
    ASSERT_EQ(answers->seen().size(), 2);
    const pkgtest::ListSeen preview = answers->seen()[0];
    EXPECT_EQ(preview.title, u"操作提示"_s);
    EXPECT_EQ(preview.heading, u"共 3 个数据包：1 个不能导入，2 个可以导入。"_s);
    // The refused package first and marked, then the others in the order chosen, each enterprise named.
    ASSERT_EQ(preview.rows.size(), 3);
    EXPECT_EQ(preview.rows[0].package, u"bad.zip"_s);
    EXPECT_EQ(preview.rows[0].mark, Mark::Refused);
    EXPECT_EQ(preview.rows[0].action, u"不能导入"_s);
    EXPECT_FALSE(preview.rows[0].notes.isEmpty());
    EXPECT_EQ(preview.rows[1].package, u"000000001.zip"_s);
    EXPECT_EQ(preview.rows[1].mark, Mark::Plain);
    EXPECT_EQ(preview.rows[1].enterprises, u"000000001 粮库1（新增）"_s);
    EXPECT_EQ(preview.rows[1].action, u"将导入：新增 1 家"_s);
    EXPECT_EQ(preview.rows[1].rows, u"企业 1 行，库区 1 行，仓房 1 行，油罐 1 行，廒间 1 行，货位 1 行"_s);
    EXPECT_EQ(preview.rows[2].enterprises, u"000000002 粮库2（新增）"_s);
    // The copied text is tab-separated, with a header row. The refused package comes first, with
    // an empty enterprise column.
    EXPECT_TRUE(preview.copied.startsWith(u"数据包\t企业\t处理\t行数\t原因及提示\nbad.zip\t\t不能导入\t"_s))
        << preview.copied.toStdString();
    // There are four newlines: one after the header and one after each of the three package rows.
    EXPECT_EQ(preview.copied.count(u'\n'), 4);

    const pkgtest::ListSeen closing = answers->seen()[1];
    answers.reset();
    // Two of three went in: a completed import, not a failure.
    EXPECT_EQ(closing.title, u"提示"_s);
    EXPECT_FALSE(closing.asked);
    EXPECT_EQ(closing.heading, u"导入完成\n共 3 个数据包：2 个已导入，1 个未导入。"_s);
    ASSERT_EQ(closing.rows.size(), 3);
    EXPECT_EQ(closing.rows[0].package, u"bad.zip"_s);
    EXPECT_EQ(closing.rows[0].action, u"未导入"_s);
    EXPECT_EQ(closing.rows[1].action, u"已导入：新增 1 家"_s);
    // The bar counts every chosen package, the refused one included, so both its maximum and its
    // final value are 3.
    EXPECT_EQ(form.progress()->maximum(), 3);
    EXPECT_EQ(form.progress()->value(), 3);
    // Sorting the codes before joining them makes the check independent of insertion order. Both
    // valid packages went in.
    EXPECT_EQ(
        to.c->scalar(u"SELECT group_concat(qyzzjgdm) FROM (SELECT qyzzjgdm FROM tz_qiye ORDER BY 1)"_s).toString(),
        u"000000001,000000002"_s);
    EXPECT_TRUE(form.dataButton()->isEnabled());

    // Two picture packages: one list of what each brought.
    QStringList pictureZips;
    // Each picture package is named after the one photo it holds, plus ".zip".
    for (const char* name : {"110101_a.jpg", "110101_b.jpg"}) {
        pictureZips << from.file(QString::fromUtf8(name) + u".zip"_s);
        pkgtest::writeZip(pictureZips.last(), {{QString::fromUtf8(name), pkgtest::jpegBytes(name)}});
    }
    widgets::Messages::clearShown();
    widgets::Dialogs::setNextFileNames({pictureZips.join(u'\n')});
    // No answers are queued, because a picture run is not asked about. Its single list is the
    // closing one, titled 提示.
    pkgtest::ListAnswers pictures;
    QTest::mouseClick(form.pictureButton(), Qt::LeftButton);
    EXPECT_TRUE(widgets::Messages::shown().isEmpty());
    ASSERT_EQ(pictures.seen().size(), 1);
    EXPECT_EQ(pictures.seen()[0].title, u"提示"_s);
    EXPECT_EQ(pictures.seen()[0].heading, u"文件导入成功！\n共 2 个图片包：2 个已导入。"_s);
    ASSERT_EQ(pictures.seen()[0].rows.size(), 2);
    EXPECT_EQ(pictures.seen()[0].rows[0].package, u"110101_a.jpg.zip"_s);
    EXPECT_EQ(pictures.seen()[0].rows[0].rows, u"照片 1 张"_s);
}

// Nothing to import in a run: the list says so and asks nothing.
TEST(PackageWindow, ARunWhereEveryPackageIsRefusedIsNotAskedAbout) {
    // Both packages hold a member path that escapes upward, so every package is refused. The one
    // list is shown with asked false, and the accepting answer queued stays unused.
    Home to;
    QStringList zips;
    for (const QString& name : {u"a.zip"_s, u"b.zip"_s}) {
        zips << to.file(name);
        pkgtest::writeZip(zips.last(), {{u"../escape"_s, "x"}});
    }
    exchange::ImportPackageWindow form;
    const QList<QVariantList> before = extest::snapshot(*to.c);
    widgets::Messages::clearShown();
    widgets::Dialogs::setNextFileNames({zips.join(u'\n')});
    pkgtest::ListAnswers answers({true});
    QTest::mouseClick(form.dataButton(), Qt::LeftButton);
    ASSERT_EQ(answers.seen().size(), 1);
    EXPECT_FALSE(answers.seen()[0].asked);
    EXPECT_EQ(answers.seen()[0].heading, u"共 2 个数据包：2 个不能导入。没有可以导入的数据包。"_s);
    EXPECT_TRUE(widgets::Messages::shown().isEmpty());
    // No import ran: the snapshot matches the one taken before the click.
    EXPECT_EQ(extest::snapshot(*to.c), before);
}

// Two packages carrying one enterprise: the list names it, both packages and
// the copy kept, before and after; the newer copy is stored.
TEST(PackageWindow, ARunNamesTheEnterpriseTwoPackagesCarryAndTheCopyKept) {
    // Both packages carry kCode. The 新名 copy is stamped 2024-07-01 and the 旧名 copy 2024-01-01, and
    // 新名.zip is chosen first. 旧名.zip still heads both lists, because its copy gives way to the
    // newer one.
    Home from;
    QStringList zips;
    for (const auto& [name, xgsj] :
         {std::pair{u"新名"_s, u"2024-07-01 09:00:00"_s}, std::pair{u"旧名"_s, u"2024-01-01 09:00:00"_s}}) {
        Home one;
        extest::everyKindOfValue(kCode, name).plant(*one.c);
        // Sets xgsj on every tz_qiye row of that Home. The two timestamps decide which copy is
        // kept.
        one.c->exec(u"UPDATE tz_qiye SET xgsj = ?"_s, {xgsj});
        zips << from.file(name + u".zip"_s);
        ASSERT_TRUE(exchange::makeDataPackage(*one.c, one.path(), exchange::Route::Database, zips.last(),
                                              QDateTime::currentDateTime())
                        .made);
    }
    Home to;
    exchange::ImportPackageWindow form;
    widgets::Dialogs::setNextFileNames({zips.join(u'\n')});
    pkgtest::ListAnswers answers({true});
    QTest::mouseClick(form.dataButton(), Qt::LeftButton);
    ASSERT_EQ(answers.seen().size(), 2);
    // The same rows and notes appear in the preview list and in the closing list.
    for (const pkgtest::ListSeen& seen : answers.seen()) {
        ASSERT_EQ(seen.rows.size(), 2);
        // The package whose copy gives way comes first, marked.
        EXPECT_EQ(seen.rows[0].package, u"旧名.zip"_s);
        EXPECT_EQ(seen.rows[0].mark, exchange::ImportListRow::Mark::Noted);
        EXPECT_EQ(seen.rows[0].enterprises, u"000123456 旧名（采用 新名.zip 中的一份）"_s);
        EXPECT_TRUE(seen.rows[0].action.endsWith(u"导入：1 家采用其他数据包中的一份"_s))
            << seen.rows[0].action.toStdString();
        EXPECT_EQ(seen.rows[1].enterprises, u"000123456 新名（新增）"_s);
        EXPECT_EQ(seen.rows[0].notes,
                  u"企业 000123456 旧名 也在 新名.zip 中：保留 新名.zip 中的一份（2024-07-01 09:00:00），"
                  u"本包的一份（2024-01-01 09:00:00）不导入"_s);
        EXPECT_EQ(seen.rows[1].package, u"新名.zip"_s);
        EXPECT_EQ(
            seen.rows[1].notes,
            u"企业 000123456 新名 也在 旧名.zip 中（2024-01-01 09:00:00）：保留本包的一份（2024-07-01 09:00:00）"_s);
    }
    // Only one tz_qiye row results, and it holds the newer copy's name even though 旧名.zip was
    // chosen second.
    EXPECT_EQ(to.c->scalar(u"SELECT group_concat(qymc) FROM tz_qiye"_s).toString(), u"新名"_s);
}

// The package command writes a database-route data package. Import then prints one line per
// package, and the exit codes tell success, refusal and bad usage apart.
TEST(PackageCommand, PackageImportLinesDryRunAndExitCodes) {
    Home from;
    extest::everyKindOfValue(kCode).plant(*from.c);
    const QString zip = from.file(u"out/p.zip"_s);
    // Creates the out folder the package is written into.
    QDir().mkpath(from.file(u"out"_s));
    EXPECT_EQ(command(exchange::packageCommand, {u"data"_s, zip, u"--route"_s, u"database"_s}, from.path()).code, 0);
    // A database-route package made by the command holds exactly one member.
    EXPECT_EQ(pkgtest::zipMemberNames(zip).size(), 1);
    // A route value the command does not accept gives exit code 2.
    EXPECT_EQ(command(exchange::packageCommand, {u"data"_s, zip, u"--route"_s, u"paper"_s}, from.path()).code, 2);

    Home to;
    const QList<QVariantList> before = extest::snapshot(*to.c);
    // A dry run prints what it would do but leaves the target database exactly as the snapshot
    // found it.
    const CommandRun dry = command(exchange::importCommand, {u"--dry-run"_s, zip}, to.path());
    EXPECT_EQ(dry.code, 0);
    // The line is the package path, then "replaced", then "added", then the row count per table.
    // Here nothing is stored yet, so the one enterprise is added, with one row in each table.
    EXPECT_EQ(dry.out, zip +
                           u": replaced=0 added=1 rows=tz_qiye:1,tz_kudian:1,tz_cangfang:1,tz_youguan:1,"
                           "tz_aojian:1,tz_huowei:1\n"_s);
    EXPECT_EQ(extest::snapshot(*to.c), before);

    // Opening for writing and discarding the QFile leaves a zero-byte bad.zip.
    QFile(to.file(u"bad.zip"_s)).open(QIODevice::WriteOnly);
    const CommandRun run = command(exchange::importCommand, {zip, to.file(u"bad.zip"_s)}, to.path());
    // One refused package among good ones gives exit code 1. The good package is still reported
    // first and imported, as the count of 1 confirms.
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.startsWith(zip + u": replaced=0 added=1 "_s)) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(to.file(u"bad.zip"_s) + u": refused: "_s));
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_EQ(to.c->scalar(u"SELECT COUNT(*) FROM tz_qiye"_s).toInt(), 1);
    // Importing the same package a second time still exits with 0.
    EXPECT_EQ(command(exchange::importCommand, {zip}, to.path()).code, 0);
    // An unaccepted --overwrite value and an empty argument list both give 2, apart from the 1 of
    // a refused package.
    EXPECT_EQ(command(exchange::importCommand, {u"--overwrite"_s, u"some"_s, zip}, to.path()).code, 2);
    EXPECT_EQ(command(exchange::importCommand, {}, to.path()).code, 2);
}

// A package that left something out is still imported: the question says
// what it will leave out, and the closing message lists it beside the success.
TEST(PackageWindow, WhatAPackageLeftOutIsAWarningBesideTheSuccess) {
    Home from;
    extest::everyKindOfValue(kCode, u"新名"_s).plant(*from.c);
    // Adds a tz_huowei row under code 555555555, a code other than kCode, so the package carries
    // data beyond the one enterprise.
    testsupport::SampleEnterprise::plantRawRow(*from.c, u"tz_huowei"_s,
                      {{u"qyzzjgdm"_s, u"555555555"_s},
                       {u"kdbm"_s, u"001"_s},
                       {u"cfbm"_s, u"001"_s},
                       {u"ajbh"_s, u"001"_s},
                       {u"hwbh"_s, u"01"_s}});
    const QString made = from.file(u"made.zip"_s);
    ASSERT_TRUE(
        exchange::makeDataPackage(*from.c, from.path(), exchange::Route::Database, made, QDateTime::currentDateTime())
            .made);
    QTemporaryDir unpack;
    // Takes the first unpacked member, the package's database file. Its name and bytes are
    // repacked beside a photo whose name carries the other code.
    const exchange::UnpackedMember db = exchange::unpackArchive(made, unpack.path()).first();
    const QString zip = from.file(u"p.zip"_s);
    pkgtest::writeZip(zip,
                      {{db.name, pkgtest::readFile(db.path)}, {u"110101_555555555_001_p.jpg"_s, pkgtest::jpegBytes()}});
    Home to;
    exchange::ImportPackageWindow form;
    widgets::Messages::clearShown();
    widgets::Dialogs::setNextFileNames({zip});
    widgets::Messages::setNextAnswers({true});
    QTest::mouseClick(form.dataButton(), Qt::LeftButton);
    ASSERT_EQ(widgets::Messages::shown().size(), 2);
    // The same two left-out lines appear in the question and again at the end of the closing
    // message.
    const QString leftOut =
        u"  其他企业的数据未导入：货位 1 行（企业代码：555555555）\n"
        u"  未入库的照片：110101_555555555_001_p.jpg"_s;
    EXPECT_TRUE(widgets::Messages::shown()[0].text.contains(leftOut))
        << widgets::Messages::shown()[0].text.toStdString();
    const auto& closing = widgets::Messages::shown()[1];
    EXPECT_EQ(closing.title, u"提示"_s);
    // A success that left something out is shown with a warning icon, not the plain success
    // message.
    EXPECT_EQ(closing.icon, Icon::Warning);
    EXPECT_EQ(
        closing.text,
        u"文件导入成功！\n\n已导入：\np.zip：企业 1 行，库区 1 行，仓房 1 行，油罐 1 行，廒间 1 行，货位 1 行\n"_s +
            leftOut);
    EXPECT_EQ(to.c->scalar(u"SELECT qymc FROM tz_qiye"_s).toString(), u"新名"_s);
    // The other code's row was left out of the target.
    EXPECT_EQ(to.c->scalar(u"SELECT COUNT(*) FROM tz_huowei WHERE qyzzjgdm = '555555555'"_s).toInt(), 0);
}

// The only member of this picture package is not a photo, so the one message reports that nothing
// was found.
TEST(PackageWindow, APicturePackageWithoutPhotosSaysNothingWasFound) {
    Home to;
    pkgtest::writeZip(to.file(u"pics.zip"_s), {{u"20240229130509.xlsx"_s, "not a photo"}});
    exchange::ImportPackageWindow form;
    widgets::Messages::clearShown();
    // Clears the recorded dialog captions, so the list below holds only this test's two dialogs.
    widgets::Dialogs::clearRecorded();
    widgets::Dialogs::setNextFileNames({to.file(u"pics.zip"_s)});
    QTest::mouseClick(form.pictureButton(), Qt::LeftButton);
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown()[0].text, u"没有找到相应文件，导入结束"_s);
    // The open dialog says which kind of package it wants.
    EXPECT_EQ(widgets::Dialogs::askedCaptions(), QStringList{u"选择图片包"_s});
    QTest::mouseClick(form.dataButton(), Qt::LeftButton);  // cancelled: no name left
    EXPECT_EQ(widgets::Dialogs::askedCaptions(), (QStringList{u"选择图片包"_s, u"选择数据包"_s}));
}

// One package whose enterprise the office should look at: the question says
// why before anything is written, and the closing message says it again
// beside the success.
TEST(PackageWindow, OnePackageNamesAnOlderCopyAndAnEnterpriseOutsideTheRegion) {
    // Two reasons a single package's enterprise is noted: a stored copy newer than the package's
    // own, and a county outside the configured summary region. In both, the note appears in the
    // question and at the end of a warning closing message, and the import still goes ahead.
    struct Case {
        const char* what;
        QString storedTime;  // empty: not stored
        QString county;
        QString note;
    };
    // In the first case the package copy is stamped 2024-03-01 and the stored copy 2024-08-01, so
    // the package's copy is the older one. In the second case the county is 120101, while the
    // region is set to 110101.
    const QList<Case> cases = {
        {"older than the stored copy", u"2024-08-01 10:00:00"_s, u"110101"_s,
         u"企业 000123456 新名：本包的一份（2024-03-01 10:00:00）比库中已有的“旧名”（2024-08-01 10:00:00）旧"_s},
        {"outside the office's county", {}, u"120101"_s, u"不在本单位汇总范围内的企业：000123456 新名"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Home from;
        extest::everyKindOfValue(kCode, u"新名"_s).plant(*from.c);
        // Gives every tz_qiye row the package's timestamp and the case's county code.
        from.c->exec(u"UPDATE tz_qiye SET xgsj = '2024-03-01 10:00:00', xzqhdm = ?"_s, {c.county});
        const QString zip = from.file(u"p.zip"_s);
        ASSERT_TRUE(exchange::makeDataPackage(*from.c, from.path(), exchange::Route::Database, zip,
                                              QDateTime::currentDateTime())
                        .made);
        Home to;
        // A stored copy is planted only for the case that gives it a time.
        if (!c.storedTime.isEmpty()) {
            extest::everyKindOfValue(kCode, u"旧名"_s).plant(*to.c);
            to.c->exec(u"UPDATE tz_qiye SET xgsj = ?"_s, {c.storedTime});
        }
        // These are global settings, so they are cleared straight after the click. Clearing them
        // before the ASSERT below means a failing check cannot leave them set for later tests.
        settings::glob().summaryLevel = u"县级汇总"_s;
        settings::glob().summaryRegionCode = u"110101"_s;
        exchange::ImportPackageWindow form;
        widgets::Messages::clearShown();
        widgets::Dialogs::setNextFileNames({zip});
        widgets::Messages::setNextAnswers({true});
        QTest::mouseClick(form.dataButton(), Qt::LeftButton);
        settings::glob().summaryLevel.clear();
        settings::glob().summaryRegionCode.clear();
        ASSERT_EQ(widgets::Messages::shown().size(), 2);
        EXPECT_EQ(widgets::Messages::shown()[0].title, u"操作提示"_s);
        // The note stands on its own indented line in the question text.
        EXPECT_TRUE(widgets::Messages::shown()[0].text.contains(u"\n  "_s + c.note + u"\n"_s))
            << widgets::Messages::shown()[0].text.toStdString();
        const auto& closing = widgets::Messages::shown()[1];
        EXPECT_EQ(closing.icon, Icon::Warning);
        EXPECT_TRUE(closing.text.startsWith(u"文件导入成功！"_s));
        EXPECT_TRUE(closing.text.endsWith(u"\n  "_s + c.note)) << closing.text.toStdString();
        EXPECT_EQ(to.c->scalar(u"SELECT qymc FROM tz_qiye"_s).toString(), u"新名"_s);
    }
}

// In a run, a data package of photos alone still has something to do: the
// run is asked about, its photos are filed, and the list says it had no data.
TEST(PackageWindow, APhotoOnlyPackageInARunIsFiledAndNoted) {
    // A photo-only data package is run with a broken one. The photo package still has something to
    // do, so the run is asked about.
    Home to;
    const QString photos = to.file(u"photos.zip"_s), broken = to.file(u"broken.zip"_s);
    pkgtest::writeZip(photos, {{u"110101_000123456_001_p.jpg"_s, pkgtest::jpegBytes("one")}});
    pkgtest::writeZip(broken, {{u"../escape"_s, "x"}});
    exchange::ImportPackageWindow form;
    widgets::Messages::clearShown();
    widgets::Dialogs::setNextFileNames({photos + u'\n' + broken});
    pkgtest::ListAnswers answers({true});
    QTest::mouseClick(form.dataButton(), Qt::LeftButton);
    ASSERT_EQ(answers.seen().size(), 2);
    EXPECT_TRUE(answers.seen()[0].asked);
    using Mark = exchange::ImportListRow::Mark;
    // The same two rows appear in both lists. Only the photo package's action changes, from what
    // will be done to what was done.
    for (const auto& [seen, action] : {std::pair{answers.seen()[0], u"没有数据文件，只将照片入库"_s},
                                       std::pair{answers.seen()[1], u"没有数据文件，照片已入库"_s}}) {
        ASSERT_EQ(seen.rows.size(), 2);
        EXPECT_EQ(seen.rows[0].package, u"broken.zip"_s);
        EXPECT_EQ(seen.rows[0].mark, Mark::Refused);
        EXPECT_EQ(seen.rows[1].mark, Mark::Noted);
        EXPECT_EQ(seen.rows[1].action, action);
        EXPECT_EQ(seen.rows[1].rows, u"照片 1 张"_s);
        EXPECT_EQ(seen.rows[1].notes, u"没有找到相应文件"_s);
    }
    // Its photos went in: the run is a completed import, not a failure.
    EXPECT_EQ(answers.seen()[1].title, u"提示"_s);
    // The photo package counts as imported and as needing attention; the broken one counts as not
    // imported.
    EXPECT_EQ(answers.seen()[1].heading, u"导入完成\n共 2 个数据包：1 个已导入（其中 1 个需要注意），1 个未导入。"_s);
    const QMap<QString, QByteArray> filed = pkgtest::filesBelow(to.file(u"upload/images"_s));
    // Exactly one file is filed, the package's single photo.
    EXPECT_EQ(filed.size(), 1);
    EXPECT_TRUE(filed.firstKey().endsWith(u"/110101_000123456_001_p.jpg"_s));
}

// A picture package says how many photos it filed and names those it could not.
TEST(PackageWindow, APicturePackageSaysHowManyPhotosWereFiledAndWhichWereNot) {
    // Three photos are filed once, then filed again after one photo's stored path has been turned
    // into a folder.
    Home to;
    const QString zip = to.file(u"pics.zip"_s);
    pkgtest::writeZip(zip, {{u"110101_a.jpg"_s, pkgtest::jpegBytes("110101_a.jpg")},
                            {u"110101_b.jpg"_s, pkgtest::jpegBytes("110101_b.jpg")},
                            {u"110101_c.jpg"_s, pkgtest::jpegBytes("110101_c.jpg")}});
    exchange::ImportPackageWindow form;
    // Clears the messages, queues the package, clicks the picture button and returns every message
    // that click showed.
    const auto importOnce = [&] {
        widgets::Messages::clearShown();
        widgets::Dialogs::setNextFileNames({zip});
        QTest::mouseClick(form.pictureButton(), Qt::LeftButton);
        return widgets::Messages::shown();
    };
    const QList<widgets::Messages::Shown> first = importOnce();
    ASSERT_EQ(first.size(), 1);
    // When every photo goes in, the message gives a plain count with no package name.
    EXPECT_EQ(first[0].text, u"文件导入成功！\n\n已入库照片 3 张。"_s);

    // Again, with one photo's place taken by a folder: two replaced, one not filed.
    const QString folder = fields::storedPhotoFile(to.path(), fields::photoFolder(*to.c, u"110101"_s));
    ASSERT_TRUE(QFile::remove(folder + u"110101_b.jpg"_s));
    // Replaces the stored 110101_b.jpg with a folder that is not empty, so the photo's path is
    // taken by a folder.
    ASSERT_TRUE(QDir().mkpath(folder + u"110101_b.jpg/x"_s));
    const QList<widgets::Messages::Shown> second = importOnce();
    ASSERT_EQ(second.size(), 1);
    // The other two photos overwrite their earlier copies and count as replaced. The blocked one
    // is named, and the text now leads with the package name.
    EXPECT_EQ(second[0].text, u"文件导入成功！\n\npics.zip：已入库照片 2 张（其中 2 张替换了同名照片）。\n"
                              u"未能入库的照片 1 张：110101_b.jpg"_s);
    EXPECT_EQ(second[0].icon, Icon::Warning);
}
