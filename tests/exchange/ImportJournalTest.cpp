// The import journal: what each import did to each enterprise, what it
// changed field by field, taking an import back (the database then equals
// the one before it, dump for dump, photos and summary tables included),
// refusal when an enterprise changed since, and the bound.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

#include <zip.h>

#include "support/TestHome.h"
#include "exchange/HistoryCommand.h"
#include "exchange/window/ImportHistoryWindow.h"
#include "exchange/window/ImportPackageWindow.h"
#include "exchange/PackageCommand.h"
#include "exchange/PackageMaker.h"
#include "exchange/PackageArchive.h"
#include "exchange/WorkbookExport.h"
#include "exchange/WorkbookImport.h"
#include "facilities/JournalHistory.h"
#include "fields/Photo.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportCsv.h"
#include "settings/Glob.h"
#include "survey/JournalSchema.h"
#include "tests/exchange/PackageFixture.h"
#include "widgets/Messages.h"

#include <QListWidget>
#include <QTableWidget>

using namespace Qt::StringLiterals;
using extest::Home;

namespace {

const QString kStored = u"000123456"_s;  // stored before, replaced by the package
const QString kNew = u"000777888"_s;     // new to the database
const QString kCounty = u"110101"_s;

// Every row of every table but the journal's, with its row number and the
// engine's sequences: two databases with equal dumps are the same table for
// table.
QList<QVariantList> dump(db::Connection& c) {
    QList<QVariantList> rows;
    for (const db::Row& t : c.query(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                    u"'import\\_journal%' ESCAPE '\\' ORDER BY name"_s)) {
        const QString table = t.text(0);
        const QString where = table == u"sqlite_sequence"_s ? u" WHERE name <> 'import_journal'"_s : QString();
        db::Statement s = c.prepare(QStringLiteral("SELECT rowid, * FROM \"%1\"%2 ORDER BY rowid").arg(table, where));
        while (s.next()) {
            QVariantList row{table};
            for (int i = 0; i < s.columnCount(); ++i)
                row << s.value(i) << int(s.value(i).typeId());
            rows << row;
        }
    }
    return rows;
}

QString summaryTables(db::Connection& c) {
    QList<const reports::ReportDefinition*> all;
    for (const reports::ReportDefinition& r : reports::reportCatalogue())
        all << &r;
    return reports::reportCsv(reports::buildReports(c, all, reports::SummaryScope{u"国家汇总"_s, {}, {}, {}, {}}));
}

QString photoFolder(const Home& home) { return fields::storedPhotoFile(home.path(), fields::photoFolder(*home.c, kCounty)); }
QString storedPhotoPath(const Home& home, const QString& name) { return fields::photoFolder(*home.c, kCounty) + name; }

using testsupport::writeFile;

// The stored enterprise as the office has it: warehouse 001 with an actual
// capacity of 7700 t, a tank, a photo.
void fillStored(const Home& home) {
    extest::everyKindOfValue(kStored, u"东城粮库"_s).plant(*home.c);
    home.c->exec(u"UPDATE tz_cangfang SET shjcr = 7700, cfzppath = ? WHERE qyzzjgdm = ?"_s,
                 {storedPhotoPath(home, u"110101_000123456_001_001.jpg"_s), kStored});
    writeFile(photoFolder(home) + u"110101_000123456_001_001.jpg"_s, pkgtest::jpegBytes("old"));
}

// Adds photo members to a package made by the program.
void addPhotos(const QString& zip, const QMap<QString, QByteArray>& photos) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), 0, &error);
    ASSERT_NE(z, nullptr);
    for (auto it = photos.cbegin(); it != photos.cend(); ++it) {
        void* copy = malloc(size_t(it.value().size()));
        memcpy(copy, it.value().constData(), size_t(it.value().size()));
        zip_source_t* s = zip_source_buffer(z, copy, zip_uint64_t(it.value().size()), 1);
        ASSERT_GE(zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// A data package (database route) of what `fill` writes into an empty database.
// The session (and the connections without settings of their own) stay
// with the office's folder.
void makePackage(const QString& zip, const std::function<void(db::Connection&)>& fill,
                 exchange::Route route = exchange::Route::Database) {
    const db::Settings office = db::Registry::settings();
    const settings::Session session = settings::glob();
    {
        Home one;
        fill(*one.c);
        const exchange::MakeResult made =
            exchange::makeDataPackage(*one.c, one.path(), route, zip, QDateTime::currentDateTime());
        EXPECT_TRUE(made.made) << made.message.toStdString();
    }
    settings::glob() = session;
    db::Registry::setSettings(office);
}

// The county's resubmission: warehouse 001 now holds 5900 t, a second
// warehouse, the tank gone, a new photo of warehouse 001; and a new
// enterprise with a photo of its own.
void resubmission(db::Connection& c) {
    extest::everyKindOfValue(kStored, u"东城粮库"_s).plant(c);
    c.exec(u"UPDATE tz_cangfang SET shjcr = 5900, cfzppath = ? WHERE qyzzjgdm = ?"_s,
           {u"upload\\images\\北京市\\市辖区\\东城区\\110101_000123456_001_001.jpg"_s, kStored});
    testsupport::SampleEnterprise::plantRawRow(c, u"tz_cangfang"_s,
                      {{u"qyzzjgdm"_s, kStored}, {u"kdbm"_s, u"001"_s}, {u"cfbm"_s, u"002"_s}, {u"sjcr"_s, 800}});
    c.exec(u"DELETE FROM tz_youguan WHERE qyzzjgdm = ?"_s, {kStored});
    extest::everyKindOfValue(kNew, u"新粮库"_s).plant(c);
    facilities::Store(c, fields::PhotoSettings{}).recomputeTotals({kStored, kNew});
}

QString resubmissionPackage(const QTemporaryDir& dir) {
    const QString zip = dir.filePath(u"resubmission.zip"_s);
    makePackage(zip, resubmission);
    addPhotos(zip, {{u"110101_000123456_001_001.jpg"_s, pkgtest::jpegBytes("new")},
                    {u"110101_000777888_001_001.jpg"_s, pkgtest::jpegBytes("brand new")}});
    return zip;
}

exchange::PackageOutcome importOne(const Home& to, const QString& zip, exchange::ImportOptions options = {}) {
    return exchange::importDataPackage(*to.c, to.path(), db::Registry::settings().key, zip, options);
}

struct CommandRun {
    int code;
    QStringList lines;
    QString err;
};

CommandRun run(const std::function<int(QTextStream&, QTextStream&)>& command) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = command(o, e);
    o.flush();
    e.flush();
    return {code, out.split(u'\n', Qt::SkipEmptyParts), err};
}

CommandRun history(const QStringList& args) {
    return run([&](QTextStream& o, QTextStream& e) { return exchange::historyCommand(args, o, e); });
}

CommandRun undo(const Home& home, const QStringList& args) {
    return run([&](QTextStream& o, QTextStream& e) { return exchange::undoImportCommand(args, o, e, home.path()); });
}

QStringList texts(const QList<facilities::FieldChange>& changes) {
    QStringList lines;
    for (const facilities::FieldChange& f : changes)
        lines << f.text();
    return lines;
}

const facilities::EnterpriseChange* changeOf(const QList<facilities::EnterpriseChange>& all, const QString& code) {
    for (const facilities::EnterpriseChange& e : all)
        if (e.code == code)
            return &e;
    return nullptr;
}

int journalRows(db::Connection& c) {
    int n = 0;
    for (const QString& t : survey::journalTables())
        n += c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt();
    return n;
}

}  // namespace

// The preview names every change before anything is written; the import
// then records the same changes, its file and what became of each enterprise.
TEST(ImportJournal, PreviewAndJournalNameTheChangesFieldByField) {
    Home to;
    fillStored(to);
    QTemporaryDir dir;
    const QString zip = resubmissionPackage(dir);
    const QList<QVariantList> before = dump(*to.c);

    exchange::ImportOptions dry;
    dry.dryRun = true;
    const exchange::PackageOutcome preview = importOne(to, zip, dry);
    ASSERT_FALSE(preview.refused()) << preview.reason.toStdString();
    EXPECT_EQ(dump(*to.c), before);
    EXPECT_EQ(journalRows(*to.c), 0);
    const facilities::EnterpriseChange* previewed = changeOf(preview.changes, kStored);
    ASSERT_NE(previewed, nullptr);
    EXPECT_EQ(previewed->outcome, facilities::JournalOutcome::Replaced);
    const QStringList lines = texts(previewed->changes);
    for (const QString& expected : {u"库区 001 仓房 001 实际仓容 7700 → 5900"_s, u"新增 库区 001 仓房 002"_s,
                                    u"删除 库区 001 油罐 001"_s})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n" << lines.join(u'\n').toStdString();
    EXPECT_EQ(previewed->rowsAdded, 1);
    EXPECT_EQ(previewed->rowsRemoved, 1);
    EXPECT_GE(previewed->fields, 2);  // the capacity, the photo path's folder form and the totals above them
    EXPECT_TRUE(exchange::ImportPackageWindow::previewText(preview).contains(
        QStringLiteral("（改动 %1 项，新增 1 行，删除 1 行）").arg(previewed->fields)));

    const exchange::PackageOutcome done = importOne(to, zip);
    ASSERT_FALSE(done.refused()) << done.reason.toStdString();
    ASSERT_GT(done.journalId, 0);
    const std::optional<facilities::JournalEntry> entry = facilities::journalEntry(*to.c, done.journalId);
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->files.size(), 1);
    EXPECT_EQ(entry->files[0].name, u"resubmission.zip"_s);
    EXPECT_EQ(entry->files[0].size, QFileInfo(zip).size());
    EXPECT_EQ(entry->files[0].sha256,
              QString::fromLatin1(QCryptographicHash::hash(pkgtest::readFile(zip), QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(entry->kind, u"数据包"_s);
    EXPECT_FALSE(entry->user.isEmpty());
    const facilities::EnterpriseChange* added = changeOf(entry->enterprises, kNew);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->outcome, facilities::JournalOutcome::Added);
    EXPECT_EQ(added->rows.first(), (QPair<QString, int>{u"tz_qiye"_s, 1}));
    const facilities::EnterpriseChange* replaced = changeOf(entry->enterprises, kStored);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(texts(replaced->changes), lines);
    EXPECT_EQ(replaced->removed.size(), 6);  // every table held a row of it

    // The command prints the same, line by line.
    const CommandRun listed = history({QString::number(done.journalId)});
    EXPECT_EQ(listed.code, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.lines.contains(QStringLiteral("import\t%1\t%2\t数据包\t%3")
                                          .arg(done.journalId)
                                          .arg(entry->imported, entry->user)));
    EXPECT_TRUE(listed.lines.contains(QStringLiteral("change\t%1\t%2\tchanged\ttz_cangfang\t库区 001 仓房 001\tshjcr\t7700\t5900\t"
                                                     "库区 001 仓房 001 实际仓容 7700 → 5900")
                                          .arg(done.journalId)
                                          .arg(kStored)))
        << listed.lines.join(u'\n').toStdString();
    EXPECT_EQ(listed.lines.filter(u"enterprise\t"_s).size(), 2);
}

// Kept and skipped enterprises are named with what became of them; an
// enterprise written exactly as stored keeps no copy.
TEST(ImportJournal, RecordsKeptSkippedAndUnchangedEnterprises) {
    QTemporaryDir dir;
    const auto copyOf = [](const QString& xgsj, int cargo) {
        return [xgsj, cargo](db::Connection& c) {
            extest::everyKindOfValue(kStored, u"东城粮库"_s, cargo).plant(c);
            c.exec(u"UPDATE tz_qiye SET xgsj = ?"_s, {xgsj});
        };
    };
    const QString older = dir.filePath(u"older.zip"_s), newer = dir.filePath(u"newer.zip"_s);
    makePackage(older, copyOf(u"2024-03-01 08:00:00"_s, 2));
    makePackage(newer, copyOf(u"2024-06-01 08:00:00"_s, 3));

    Home to;
    fillStored(to);
    exchange::ImportOptions keep;
    keep.overwrite = false;
    const exchange::PackageOutcome kept = importOne(to, newer, keep);
    ASSERT_GT(kept.journalId, 0);
    EXPECT_EQ(facilities::journalEntry(*to.c, kept.journalId)->enterprises.first().outcome,
              facilities::JournalOutcome::Kept);

    // One run of both: the newer copy comes first, the older one is skipped.
    const CommandRun both = run([&](QTextStream& o, QTextStream& e) {
        return exchange::importCommand({newer, older}, o, e, to.path());
    });
    ASSERT_EQ(both.code, 0) << both.err.toStdString();
    const QList<facilities::JournalEntry> entries = facilities::journalEntries(*to.c);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].enterprises.first().outcome, facilities::JournalOutcome::Skipped);
    EXPECT_EQ(entries[1].enterprises.first().outcome, facilities::JournalOutcome::Replaced);

    // The enterprise edition's own workbook, imported twice: the second
    // import writes every row again as it stood (new row numbers, same
    // values) and keeps no copy of them.
    Home clerk;
    extest::everyKindOfValue(kStored).plant(*clerk.c);
    const QString book = clerk.file(u"book.xlsx"_s);
    QFile::copy(exchange::dataTemplatePath(clerk.path()), book);
    QFile(book).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_GE(exchange::fillDataWorkbook(*clerk.c, clerk.path(), book).answer, 0);
    const auto replace = [](const QString&) { return true; };
    (void)exchange::importDataWorkbook(*clerk.c, clerk.path(), book, replace);
    const int copies = journalRows(*clerk.c);
    (void)exchange::importDataWorkbook(*clerk.c, clerk.path(), book, replace);
    const QList<facilities::JournalEntry> clerkEntries = facilities::journalEntries(*clerk.c);
    ASSERT_EQ(clerkEntries.size(), 2);
    EXPECT_EQ(clerkEntries[0].kind, u"数据表格"_s);
    EXPECT_EQ(clerkEntries[0].enterprises.first().outcome, facilities::JournalOutcome::Unchanged);
    const int secondCopies = clerk.c->scalar(u"SELECT COUNT(*) FROM import_journal_tz_huowei WHERE journal_id = ?"_s,
                                             {clerkEntries[0].id})
                                 .toInt();
    EXPECT_EQ(secondCopies, 0);
    EXPECT_GT(copies, 0);
}

// Undo puts back what the import replaced and removes what it added, photos
// included: the database equals the one before the import, dump for dump,
// and so do the summary tables.
TEST(ImportJournal, UndoGivesBackTheDatabaseAsItWas) {
    Home to;
    fillStored(to);
    extest::everyKindOfValue(u"000999000"_s, u"旁边的粮库"_s).plant(*to.c);  // not in the package: never touched
    QTemporaryDir dir;
    const QString zip = resubmissionPackage(dir);
    const QList<QVariantList> before = dump(*to.c);
    const QString summaryBefore = summaryTables(*to.c);
    const QMap<QString, QByteArray> photosBefore = pkgtest::filesBelow(to.file(u"upload/images"_s));

    const exchange::PackageOutcome done = importOne(to, zip);
    ASSERT_FALSE(done.refused()) << done.reason.toStdString();
    EXPECT_NE(dump(*to.c), before);
    EXPECT_EQ(pkgtest::readFile(photoFolder(to) + u"110101_000123456_001_001.jpg"_s), pkgtest::jpegBytes("new"));
    EXPECT_TRUE(QFile::exists(photoFolder(to) + u"110101_000777888_001_001.jpg"_s));

    const CommandRun undone = undo(to, {QString::number(done.journalId)});
    ASSERT_EQ(undone.code, 0) << undone.err.toStdString();
    EXPECT_EQ(undone.lines, QStringList{QStringLiteral("undone=%1 restored=%2 removed=%3")
                                            .arg(done.journalId)
                                            .arg(kStored, kNew)});
    EXPECT_EQ(dump(*to.c), before);
    EXPECT_EQ(summaryTables(*to.c), summaryBefore);
    EXPECT_EQ(pkgtest::filesBelow(to.file(u"upload/images"_s)), photosBefore);
    // The entry is gone with its copies and kept files: they are the database now.
    EXPECT_EQ(journalRows(*to.c), 0);
    EXPECT_TRUE(QDir(facilities::journalPhotoRoot(to.path())).isEmpty());
    EXPECT_EQ(history({QString::number(done.journalId)}).code, 1);
}

// An enterprise changed after the import (a later import, an editor) stops
// the undo, naming it, and nothing changes; taking the later import back
// first lets it through.
TEST(ImportJournal, UndoIsRefusedWhileALaterChangeStands) {
    Home to;
    fillStored(to);
    QTemporaryDir dir;
    const QString first = resubmissionPackage(dir);
    const QString second = dir.filePath(u"second.zip"_s);
    makePackage(second, [](db::Connection& c) { extest::everyKindOfValue(kStored, u"东城粮库（第三次）"_s, 4).plant(c); });
    const QList<QVariantList> original = dump(*to.c);

    const qint64 a = importOne(to, first).journalId;
    const qint64 b = importOne(to, second).journalId;
    ASSERT_GT(b, a);
    const QList<QVariantList> afterBoth = dump(*to.c);
    const CommandRun refused = undo(to, {QString::number(a)});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("%1 东城粮库（第 %2 次导入又改动了它）").arg(kStored).arg(b)))
        << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains(kNew));  // added by the first import, untouched since
    EXPECT_EQ(dump(*to.c), afterBoth);

    ASSERT_EQ(undo(to, {QString::number(b)}).code, 0);
    ASSERT_EQ(undo(to, {QString::number(a)}).code, 0);
    EXPECT_EQ(dump(*to.c), original);

    // An editor's change after the import.
    const qint64 c = importOne(to, first).journalId;
    facilities::Store store(*to.c, fields::PhotoSettings{to.path()});
    (void)store.save({u"tz_cangfang"_s,
                      {{u"qyzzjgdm"_s, kStored}, {u"kdbm"_s, u"001"_s}, {u"cfbm"_s, u"001"_s}, {u"shjcr"_s, 6000}},
                      {}});
    const QList<QVariantList> edited = dump(*to.c);
    try {
        (void)facilities::undoImport(*to.c, to.path(), c);
        ADD_FAILURE() << "undo went through";
    } catch (const facilities::UndoRefused& e) {
        EXPECT_EQ(e.enterprises(), QStringList{kStored + u" 东城粮库（导入之后又修改过）"_s});
    }
    EXPECT_EQ(dump(*to.c), edited);
}

// The journal keeps the newest imports only, with their kept photo files;
// none when set to 0; a package made from the database carries none of it;
// an older database gets the tables.
TEST(ImportJournal, KeepsTheNewestImportsAndStaysHome) {
    Home to;
    fillStored(to);
    QTemporaryDir dir;
    const QString zip = resubmissionPackage(dir);
    exchange::ImportOptions two;
    two.journalSize = 2;
    QList<qint64> ids;
    for (int i = 0; i < 3; ++i)
        ids << importOne(to, zip, two).journalId;
    QList<qint64> kept;
    for (const facilities::JournalEntry& e : facilities::journalEntries(*to.c))
        kept << e.id;
    EXPECT_EQ(kept, (QList<qint64>{ids[2], ids[1]}));
    for (const QString& t : survey::journalTables()) {
        if (t != u"import_journal"_s) {
            EXPECT_EQ(to.c->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE journal_id = ?").arg(t), {ids[0]}).toInt(),
                      0)
                << t.toStdString();
        }
    }
    EXPECT_EQ(QDir(facilities::journalPhotoRoot(to.path())).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);

    exchange::ImportOptions none;
    none.journalSize = 0;
    EXPECT_EQ(importOne(to, zip, none).journalId, 0);
    EXPECT_EQ(facilities::journalEntries(*to.c).size(), 2);

    // A package made from this database goes out without the journal.
    const QString sent = dir.filePath(u"sent.zip"_s);
    ASSERT_TRUE(exchange::makeDataPackage(*to.c, to.path(), exchange::Route::Database, sent,
                                          QDateTime::currentDateTime())
                    .made);
    QTemporaryDir unpacked;
    const QList<exchange::UnpackedMember> members = exchange::unpackArchive(sent, unpacked.path(), {});
    ASSERT_EQ(members.size(), 1);
    {
        db::Connection copy(db::Settings{members.first().path, db::Registry::settings().key, false});
        EXPECT_EQ(journalRows(copy), 0);
        EXPECT_GT(copy.scalar(u"SELECT COUNT(*) FROM tz_qiye"_s).toInt(), 0);
    }

    // A database from before the journal gets its tables.
    for (const QString& t : survey::journalTables())
        to.c->exec(QStringLiteral("DROP TABLE %1").arg(t));
    EXPECT_TRUE(facilities::journalEntries(*to.c).isEmpty());
    EXPECT_GT(importOne(to, zip).journalId, 0);
}

TEST(ImportJournal, CommandsRefuseWhatTheyCannotDo) {
    Home home;
    struct Case {
        const char* what;
        bool undo;
        QStringList args;
        int code;
        QString err;
    };
    const QList<Case> cases = {
        {"history of an import the journal does not keep", false, {u"7"_s}, 1, u"导入记录中没有第 7 次导入"_s},
        {"history with a word", false, {u"seven"_s}, 2, u"用法"_s},
        {"history with two numbers", false, {u"1"_s, u"2"_s}, 2, u"用法"_s},
        {"undo without a number", true, {}, 2, u"用法"_s},
        {"undo of zero", true, {u"0"_s}, 2, u"用法"_s},
        {"undo of an import the journal does not keep", true, {u"3"_s}, 1, u"不能撤销"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandRun r = c.undo ? undo(home, c.args) : history(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        EXPECT_TRUE(r.lines.isEmpty());
    }
    const CommandRun empty = history({});
    EXPECT_EQ(empty.code, 0);
    EXPECT_TRUE(empty.lines.isEmpty());
}

// Added and unchanged enterprises keep no field changes; reading them back
// says nothing on standard error (a script reads it for failures).
TEST(ImportJournal, AnEnterpriseWithoutChangesReadsBackQuietly) {
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
    const QList<facilities::FieldChange> none = facilities::unpackChanges(QByteArray());
    qInstallMessageHandler(previous);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

// The window: imports newest first, their enterprises, their changes; 撤销导入
// asks, naming the import and its enterprises, and takes it back.
TEST(ImportJournal, WindowShowsTheChangesAndTakesAnImportBack) {
    Home to;
    fillStored(to);
    QTemporaryDir dir;
    const QString zip = resubmissionPackage(dir);
    const QList<QVariantList> before = dump(*to.c);
    const qint64 id = importOne(to, zip).journalId;

    widgets::Messages::setTestMode(true);
    widgets::Messages::clearShown();
    exchange::ImportHistoryWindow window(to.path());
    ASSERT_EQ(window.imports()->rowCount(), 1);
    EXPECT_EQ(window.imports()->item(0, 0)->text(), QString::number(id));
    ASSERT_EQ(window.enterprises()->rowCount(), 2);
    int stored = -1;
    for (int r = 0; r < 2; ++r)
        if (window.enterprises()->item(r, 0)->text() == kStored)
            stored = r;
    ASSERT_GE(stored, 0);
    EXPECT_EQ(window.enterprises()->item(stored, 2)->text(), u"覆盖"_s);
    window.enterprises()->setCurrentCell(stored, 0);
    QStringList shown;
    for (int i = 0; i < window.changes()->count(); ++i)
        shown << window.changes()->item(i)->text();
    EXPECT_TRUE(shown.contains(u"库区 001 仓房 001 实际仓容 7700 → 5900"_s)) << shown.join(u'\n').toStdString();

    widgets::Messages::setNextAnswers({false});
    QTest::mouseClick(window.undoButton(), Qt::LeftButton);
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    const QString question = widgets::Messages::shown().first().text;
    EXPECT_TRUE(question.startsWith(QStringLiteral("是否撤销第 %1 次导入（").arg(id))) << question.toStdString();
    EXPECT_TRUE(question.contains(kStored + u" 东城粮库"_s));
    EXPECT_TRUE(question.contains(kNew + u" 新粮库"_s));
    EXPECT_NE(dump(*to.c), before);

    widgets::Messages::clearShown();
    widgets::Messages::setNextAnswers({true});
    QTest::mouseClick(window.undoButton(), Qt::LeftButton);
    ASSERT_EQ(widgets::Messages::shown().size(), 2);
    EXPECT_EQ(widgets::Messages::shown().last().text, QStringLiteral("已撤销第 %1 次导入。").arg(id));
    EXPECT_EQ(dump(*to.c), before);
    EXPECT_EQ(window.imports()->rowCount(), 0);
    EXPECT_FALSE(window.undoButton()->isEnabled());
    widgets::Messages::setTestMode(false);
}
