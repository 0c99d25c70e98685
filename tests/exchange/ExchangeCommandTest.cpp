// The exchange command as scripts use it: its output lines, its messages
// and its exit codes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "exchange/ExchangeCommand.h"
#include "settings/Glob.h"
#include "xlsx/Workbook.h"
#include "tests/exchange/ExchangeFixture.h"

using namespace Qt::StringLiterals;

namespace {

// Result of one command run: the exit code plus everything written to the output and error
// streams, so a test can check all three as a script would see them.
struct Outcome {
    int code;
    QString out, err;
};

// Runs the command with `home` as its program folder and collects both streams into strings.
Outcome run(const extest::Home& home, const QStringList& args) {
    Outcome r;
    QTextStream out(&r.out), err(&r.err);
    r.code = exchange::exchangeCommand(args, out, err, home.path());
    // The streams buffer their text; without these flushes, lines written just before the command
    // returned could be missing from r.out and r.err.
    out.flush();
    err.flush();
    return r;
}

// Plants one enterprise named 企业 followed by its code, with one storage area whose two photo paths
// are non-empty and whose zdmj is 10. An empty kdsypath stops an export (see
// FailuresExitOneAndUsageErrorsTwo), so both paths are filled to let the export go through.
void addEnterprise(db::Connection& c, const QString& code) {
    testsupport::SampleEnterprise(code, {{u"qymc"_s, u"企业"_s + code}})
        .storageArea({{u"kdsypath"_s, u"a"_s}, {u"kdqmpath"_s, u"b"_s}, {u"zdmj"_s, 10}})
        .plant(c);
}

}  // namespace

// Exports one enterprise, changes the database, then imports twice: once with "--overwrite none"
// and once with the default, checking the per-table lines and which stored values survive each
// import.
TEST(ExchangeCommand, ExportThenImportPrintsOneLinePerTable) {
    extest::Home home;
    addEnterprise(*home.c, u"111111111"_s);
    const QString out = wbtest::outputFile(u"exchange-command.xlsx"_s);
    const Outcome exported = run(home, {u"export"_s, out});
    EXPECT_EQ(exported.code, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.err.isEmpty());
    ASSERT_TRUE(QFile::exists(out));

    // The workbook still holds zdmj 10, so after an import the value 99 means the stored row was
    // kept and 10 means it was replaced.
    home.c->exec(u"UPDATE tz_kudian SET zdmj = 99"_s);
    // This enterprise is only in the database, not in the workbook; the count of 2 at the end
    // shows an import leaves it alone.
    addEnterprise(*home.c, u"222222222"_s);
    const Outcome kept = run(home, {u"import"_s, out, u"--overwrite"_s, u"none"_s});
    EXPECT_EQ(kept.code, 0) << kept.err.toStdString();
    // Six lines in a fixed table order, each "table inserted= updated= skipped="; the enterprise
    // row and its one storage row are skipped, and tables the workbook has no rows for report
    // zeros.
    EXPECT_EQ(kept.out,
              u"tz_qiye inserted=0 updated=0 skipped=1\n"
              u"tz_kudian inserted=0 updated=0 skipped=1\n"
              u"tz_cangfang inserted=0 updated=0 skipped=0\n"
              u"tz_youguan inserted=0 updated=0 skipped=0\n"
              u"tz_aojian inserted=0 updated=0 skipped=0\n"
              u"tz_huowei inserted=0 updated=0 skipped=0\n"_s);
    EXPECT_EQ(home.c->scalar(u"SELECT zdmj FROM tz_kudian WHERE qyzzjgdm = '111111111'"_s).toInt(), 99);

    // The replaced rows are reported under inserted, not updated, and zdmj goes back to the
    // exported 10.
    const Outcome replaced = run(home, {u"import"_s, out});  // overwrite all by default
    EXPECT_EQ(replaced.code, 0);
    EXPECT_TRUE(replaced.out.startsWith(
        u"tz_qiye inserted=1 updated=0 skipped=0\ntz_kudian inserted=1 updated=0 skipped=0\n"_s))
        << replaced.out.toStdString();
    EXPECT_EQ(home.c->scalar(u"SELECT zdmj FROM tz_kudian WHERE qyzzjgdm = '111111111'"_s).toInt(), 10);
    EXPECT_EQ(home.c->scalar(u"SELECT count(*) FROM tz_qiye"_s).toInt(), 2);
}

// Installed, the program folder is the user's data folder and the templates
// stand in the read-only share folder beside the program.
TEST(ExchangeCommand, InstalledExportAndImportUseTheSharedTemplates) {
    // The template folder is moved out of the program folder into a separate share folder, and the
    // session is started with that share path.
    extest::Home home;
    addEnterprise(*home.c, u"111111111"_s);
    QTemporaryDir share;
    ASSERT_TRUE(share.isValid());
    // After the move, the program folder has no templates, so the export can only succeed if it
    // reads them from the share folder.
    ASSERT_TRUE(QDir().rename(home.file(u"template"_s), share.filePath(u"template"_s)));
    settings::startSession(home.path(), nullptr, share.path());

    const QString out = wbtest::outputFile(u"exchange-installed.xlsx"_s);
    const Outcome exported = run(home, {u"export"_s, out});
    EXPECT_EQ(exported.code, 0) << exported.err.toStdString();
    const Outcome imported = run(home, {u"import"_s, out, u"--overwrite"_s, u"none"_s});
    EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.startsWith(u"tz_qiye inserted=0 updated=0 skipped=1\n"_s)) << imported.out.toStdString();
    // Neither command recreated the template folder in the program folder.
    EXPECT_FALSE(QFile::exists(home.file(u"template"_s)));
}

// Writes `to` wherever `from` stands in the sheets after the first (the 企业 sheet).
void renameInOtherSheets(const QString& path, const QString& from, const QString& to, bool firstToo = false) {
    // Sheets are numbered from 1, so starting at 2 skips the 企业 sheet unless firstToo is set; rows
    // start at 2 to leave the caption row. Every used cell whose whole text equals `from` is
    // replaced, for example 00003959X becomes 00003959x.
    xlsx::Workbook book = xlsx::Workbook::open(path);
    for (int i = firstToo ? 1 : 2; i <= book.sheetCount(); ++i) {
        xlsx::Worksheet& sheet = book.sheet(i);
        for (int r = 2; r <= sheet.lastUsedRow(); ++r)
            for (int c = 1; c <= sheet.lastUsedColumn(); ++c)
                if (sheet.text(r, c) == from)
                    sheet.setText(r, c, to);
    }
    // The workbook is saved back to the same path.
    book.save();
}

// "Leave it as stored" holds whatever the case of the code in each sheet,
// and for an enterprise that only other sheets name.
TEST(ExchangeCommand, OverwriteNoneHoldsWhateverTheCaseAndWhicheverSheet) {
    // The code ends in a letter, so its case can differ between sheets.
    extest::Home home;
    addEnterprise(*home.c, u"00003959X"_s);
    const QString out = wbtest::outputFile(u"exchange-case.xlsx"_s);
    ASSERT_EQ(run(home, {u"export"_s, out}).code, 0);
    // Only the storage area sheet now carries the lower-case code; the 企业 sheet keeps the
    // upper-case one.
    renameInOtherSheets(out, u"00003959X"_s, u"00003959x"_s);
    home.c->exec(u"UPDATE tz_kudian SET zdmj = 99"_s);

    const Outcome kept = run(home, {u"import"_s, out, u"--overwrite"_s, u"none"_s});
    EXPECT_EQ(kept.code, 0) << kept.err.toStdString();
    EXPECT_EQ(home.c->scalar(u"SELECT zdmj FROM tz_kudian"_s).toInt(), 99);
    // The kept storage row still carries the stored upper-case code, not the lower-case code from
    // the workbook.
    EXPECT_EQ(home.c->scalar(u"SELECT qyzzjgdm FROM tz_kudian"_s).toString(), u"00003959X"_s);

    // The 企业 sheet names another enterprise; only the 库区 sheet names the stored one.
    renameInOtherSheets(out, u"00003959x"_s, u"00003959X"_s);
    // firstToo also renames the enterprise in the 企业 sheet, so that sheet no longer matches the
    // stored enterprise by name either.
    renameInOtherSheets(out, u"企业00003959X"_s, u"新企业"_s, true);
    {
        // Row 2 of the 企业 sheet now names 111111111. The stored enterprise 00003959X appears only
        // in the 库区 sheet, and "none" must still keep its storage row at 99.
        xlsx::Workbook book = xlsx::Workbook::open(out);
        xlsx::Worksheet& enterprises = book.sheet(1);
        for (int c = 1; c <= enterprises.lastUsedColumn(); ++c)
            if (enterprises.text(2, c) == u"00003959X"_s)
                enterprises.setText(2, c, u"111111111"_s);
        book.save();
    }
    const Outcome onlyOthers = run(home, {u"import"_s, out, u"--overwrite"_s, u"none"_s});
    EXPECT_EQ(onlyOthers.code, 0) << onlyOthers.err.toStdString();
    EXPECT_EQ(home.c->scalar(u"SELECT zdmj FROM tz_kudian WHERE qyzzjgdm = '00003959X'"_s).toInt(), 99);
    EXPECT_EQ(home.c->scalar(u"SELECT count(*) FROM tz_qiye WHERE qyzzjgdm = '00003959X'"_s).toInt(), 1);
}

// A row without its organisation code belongs to nobody: a second such
// workbook would overwrite the first enterprise's rows.
TEST(ExchangeCommand, ARowWithoutItsWholeKeyIsRefused) {
    // Blanks the organisation code in every sheet except the 企业 sheet, then checks that the whole
    // import is refused and no table changes, including the valid enterprise row.
    extest::Home home;
    addEnterprise(*home.c, u"111111111"_s);
    const QString out = wbtest::outputFile(u"exchange-no-key.xlsx"_s);
    ASSERT_EQ(run(home, {u"export"_s, out}).code, 0);
    renameInOtherSheets(out, u"111111111"_s, QString());
    // With the storage rows deleted, the import would have to insert the keyless rows; the
    // snapshot shows that nothing was written.
    home.c->exec(u"DELETE FROM tz_kudian"_s);
    const auto before = extest::snapshot(*home.c);
    const Outcome refused = run(home, {u"import"_s, out});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.startsWith(u"导入失败"_s) && refused.err.contains(u"为空"_s)) << refused.err.toStdString();
    EXPECT_EQ(extest::snapshot(*home.c), before);
}

// A command that fails in its work exits with 1 and leaves files and data as they were; a
// malformed command line exits with 2 and prints its usage.
TEST(ExchangeCommand, FailuresExitOneAndUsageErrorsTwo) {
    extest::Home home;
    addEnterprise(*home.c, u"111111111"_s);
    const QString out = wbtest::outputFile(u"exchange-command-fail.xlsx"_s);
    ASSERT_EQ(run(home, {u"export"_s, out}).code, 0);
    // A stopped export leaves the file it would replace as it was.
    QFile(out).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const qint64 size = QFileInfo(out).size();
    // Blanking the entrance photo path makes the next export stop with the photo message; the
    // earlier file must keep its size, and no ".partial" file may be left beside it.
    home.c->exec(u"UPDATE tz_kudian SET kdsypath = ''"_s);
    const Outcome stopped = run(home, {u"export"_s, out});
    EXPECT_EQ(stopped.code, 1);
    EXPECT_TRUE(stopped.err.contains(u"库区平面示意图没有上传图片"_s)) << stopped.err.toStdString();
    EXPECT_EQ(QFileInfo(out).size(), size);
    EXPECT_FALSE(QFile::exists(out + u".partial"_s));

    {
        xlsx::Workbook book = xlsx::Workbook::open(out);
        // mappingRow gives the data column of zdmj; writing the non-number 十 there makes the
        // import fail.
        book.sheet(u"库区"_s).setText(2, extest::mappingRow(home, u"tz_kudian"_s, u"zdmj"_s), u"十"_s);
        book.save();
    }
    const auto before = extest::snapshot(*home.c);
    const Outcome failed = run(home, {u"import"_s, out});
    EXPECT_EQ(failed.code, 1);
    // A failed import prints no per-table lines, only the error.
    EXPECT_TRUE(failed.out.isEmpty());
    EXPECT_TRUE(failed.err.startsWith(u"导入失败"_s)) << failed.err.toStdString();
    EXPECT_EQ(extest::snapshot(*home.c), before);
    // A missing workbook is a failure (1), not a usage error.
    EXPECT_EQ(run(home, {u"import"_s, home.file(u"missing.xlsx"_s)}).code, 1);

    // Usage errors: no arguments, export or import without a file, an unknown overwrite value,
    // "--overwrite" with no value, and an unknown verb.
    for (const QStringList& args : {QStringList{}, QStringList{u"export"_s}, QStringList{u"import"_s},
                                    QStringList{u"import"_s, out, u"--overwrite"_s, u"some"_s},
                                    QStringList{u"import"_s, out, u"--overwrite"_s}, QStringList{u"swap"_s, out}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Outcome r = run(home, args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(u"用法"_s));
    }
    // None of the usage errors touched the database.
    EXPECT_EQ(extest::snapshot(*home.c), before);
}
