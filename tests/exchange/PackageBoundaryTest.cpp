// What a package may change at the office, run the way offices script it
// (`skelvar import`): only the enterprises it carries, their totals summed
// afresh, and once its rows are committed it counts as imported whatever
// happens to its photos. Everything it leaves out is named on its line and
// never changes the exit code.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

#include "support/TestHome.h"
#include "db/Connection.h"
#include "exchange/ExchangeCommand.h"
#include "exchange/PackageArchive.h"
#include "exchange/PackageCommand.h"
#include "exchange/PackageMaker.h"
#include "tests/exchange/PackageFixture.h"
#include "xlsx/Workbook.h"

using namespace Qt::StringLiterals;
using extest::Home;

namespace {

// The enterprise each package carries; kBystander is held only by the office, and its rows and
// photo must come through every import unchanged.
const QString kCode = u"000123456"_s;
const QString kBystander = u"555555555"_s;
const QString kFolder = u"upload/images/北京市/市辖区/东城区/"_s;  // of county 110101

// The exit code and both streams of one command run, so checks can quote stderr when the code is
// wrong.
struct CommandRun {
    int code;
    QString out, err;
};

// Runs the command against the given home and captures its output. The QTextStreams buffer, so
// both are flushed before the strings are returned; without that the tail of a line could be
// missing.
CommandRun run(int (*command)(const QStringList&, QTextStream&, QTextStream&, const QString&), const QStringList& args,
               const Home& home) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = command(args, o, e, home.path());
    o.flush();
    e.flush();
    return {code, out, err};
}

// What a line says after "rows=<table>:N,...": the warnings, or nothing.
QString warningsOf(const QString& line) {
    // Example: "p.zip: replaced=0 added=1 rows=tz_qiye:1 foreign=tz_kudian:1" gives
    // "foreign=tz_kudian:1". If rows= is the last field, the result is empty. A line without rows=
    // comes back whole behind a marker, so the comparison fails and shows the line.
    const qsizetype rows = line.indexOf(u" rows="_s);
    if (rows < 0)
        return u"(no rows=) "_s + line;
    const qsizetype end = line.indexOf(u' ', rows + 1);
    return end < 0 ? QString() : line.mid(end).trimmed();
}

// Every row an enterprise has in the six tables, all columns.
QList<QVariantList> rowsOf(db::Connection& c, const QString& code) {
    // Each row is led by its table name so rows of different tables never compare equal. ORDER BY
    // rowid keeps the order stable for the before-and-after comparisons.
    QList<QVariantList> rows;
    for (const survey::Table& t : survey::tables())
        for (const db::Row& r : c.query(u"SELECT * FROM %1 WHERE qyzzjgdm = ? ORDER BY rowid"_s.arg(t.name), {code})) {
            QVariantList row{t.name};
            for (int i = 0; i < r.size(); ++i)
                row << r.value(i);
            rows << row;
        }
    return rows;
}

using testsupport::writeFile;

// The package `from` makes by `route`, with `photos` added beside its data file.
QString packageOf(Home& from, exchange::Route route, const QList<pkgtest::Member>& photos) {
    // Builds a real package, then rewrites it with only its first member, taken as the data file,
    // plus the given photos. Any other member of the made package is dropped. This assumes the
    // package is made and holds at least one member.
    const QString made = from.file(u"made.zip"_s);
    EXPECT_TRUE(exchange::makeDataPackage(*from.c, from.path(), route, made, QDateTime::currentDateTime()).made);
    QTemporaryDir unpack;
    const QList<exchange::UnpackedMember> members = exchange::unpackArchive(made, unpack.path());
    QList<pkgtest::Member> all{{members.first().name, pkgtest::readFile(members.first().path)}};
    all += photos;
    const QString zip = from.file(u"p.zip"_s);
    pkgtest::writeZip(zip, all);
    return zip;
}

// Rows of the bystander the sender's database holds without its enterprise row.
void addStrayRows(Home& from) {
    // One row each in tz_kudian and tz_huowei, so the expected warning is
    // "foreign=tz_kudian:1,tz_huowei:1".
    testsupport::SampleEnterprise::plantRawRow(*from.c, u"tz_kudian"_s,
                      {{u"qyzzjgdm"_s, kBystander},
                       {u"kdbm"_s, u"001"_s},
                       {u"kdmc"_s, u"外来"_s},
                       {u"kdsypath"_s, u"upload\\images\\x.jpg"_s},
                       {u"kdqmpath"_s, u"upload\\images\\y.jpg"_s}});
    testsupport::SampleEnterprise::plantRawRow(*from.c, u"tz_huowei"_s,
                      {{u"qyzzjgdm"_s, kBystander},
                       {u"kdbm"_s, u"001"_s},
                       {u"cfbm"_s, u"001"_s},
                       {u"ajbh"_s, u"001"_s},
                       {u"hwbh"_s, u"01"_s},
                       {u"hwmc"_s, u"外来"_s}});
}

}  // namespace

// Each case builds fresh sender and office homes. It runs the import with --dry-run, then for
// real. The exit code must stay 0 whatever is reported.
TEST(PackageBoundary, APackageChangesOnlyItsOwnEnterprisesAndNamesWhatItLeftOut) {
    // Both names carry county 110101, so both belong in kFolder; only the enterprise code differs.
    const QString bystanderPhoto = u"110101_555555555_001_p.jpg"_s;
    const QString ownPhoto = u"110101_000123456_001_p.jpg"_s;
    struct Case {
        const char* name;
        exchange::Route route;
        std::function<void(Home& from)> sender;  // what the sender's database holds beyond its enterprise
        QList<pkgtest::Member> photos;           // photo members beside the data file
        std::function<void(Home& to)> office;    // how the office's folder stands beforehand
        QString warnings;                        // what the line says after rows=
        QString dryRunWarnings;                  // the same, as --dry-run can know it
        QStringList filed;                       // photos found in the county folder afterwards
    };
    // Used for cases where the sender or the office needs nothing beyond the common setup.
    const auto nothing = [](Home&) {};
    // In the last case a directory already sits at the photo's target path, so filing fails. The
    // dry run does not attempt filing, so it reports nothing there. In the mixed-case case the
    // stored code ends in X and the photo name ends in x, and the photo is still filed without a
    // warning.
    const QList<Case> cases = {
        {"rows of another enterprise, database",
         exchange::Route::Database,
         addStrayRows,
         {},
         nothing,
         u"foreign=tz_kudian:1,tz_huowei:1 foreign-codes=555555555"_s,
         u"foreign=tz_kudian:1,tz_huowei:1 foreign-codes=555555555"_s,
         {}},
        {"rows of another enterprise, workbook",
         exchange::Route::Workbook,
         addStrayRows,
         {},
         nothing,
         u"foreign=tz_kudian:1,tz_huowei:1 foreign-codes=555555555"_s,
         u"foreign=tz_kudian:1,tz_huowei:1 foreign-codes=555555555"_s,
         {}},
        {"another enterprise's photo",
         exchange::Route::Database,
         nothing,
         {{bystanderPhoto, pkgtest::jpegBytes("intruder")}, {ownPhoto, pkgtest::jpegBytes("own")}},
         nothing,
         u"unfiled=110101_555555555_001_p.jpg"_s,
         u"unfiled=110101_555555555_001_p.jpg"_s,
         {ownPhoto}},
        {"another enterprise's photo, workbook",
         exchange::Route::Workbook,
         nothing,
         {{bystanderPhoto, pkgtest::jpegBytes("intruder")}},
         nothing,
         u"unfiled=110101_555555555_001_p.jpg"_s,
         u"unfiled=110101_555555555_001_p.jpg"_s,
         {}},
        {"own photo, code in another case",
         exchange::Route::Database,
         [](Home& from) { extest::everyKindOfValue(u"12345678X"_s, u"乙"_s).plant(*from.c); },
         {{u"110101_12345678x_001_p.jpg"_s, pkgtest::jpegBytes("own")}},
         nothing,
         QString(),
         QString(),
         {u"110101_12345678x_001_p.jpg"_s}},
        {"photo cannot be filed",
         exchange::Route::Database,
         nothing,
         {{ownPhoto, pkgtest::jpegBytes("own")}},
         [&](Home& to) { QDir().mkpath(to.file(kFolder + ownPhoto)); },
         u"unfiled=110101_000123456_001_p.jpg"_s,
         QString(),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Home from;
        // The sender always holds kCode, named 甲. Each case's sender hook then adds what it tests.
        extest::everyKindOfValue(kCode, u"甲"_s).plant(*from.c);
        c.sender(from);
        const QString zip = packageOf(from, c.route, c.photos);

        Home to;
        // The office holds the bystander and its photo before the import, and its rows are
        // snapshotted here to compare afterwards.
        extest::everyKindOfValue(kBystander, u"旁人"_s).plant(*to.c);
        writeFile(to.file(kFolder + bystanderPhoto), pkgtest::jpegBytes("bystander"));
        c.office(to);
        const QList<QVariantList> bystander = rowsOf(*to.c, kBystander);

        // A dry run must report the same kind of line yet write nothing; kCode having no rows
        // afterwards shows that.
        const CommandRun dry = run(exchange::importCommand, {u"--dry-run"_s, zip}, to);
        EXPECT_EQ(dry.code, 0) << dry.err.toStdString();
        EXPECT_EQ(warningsOf(dry.out.trimmed()), c.dryRunWarnings) << dry.out.toStdString();
        EXPECT_TRUE(rowsOf(*to.c, kCode).isEmpty());

        const CommandRun done = run(exchange::importCommand, {zip}, to);
        EXPECT_EQ(done.code, 0) << done.err.toStdString();
        // replaced=0 because the office never held kCode.
        EXPECT_TRUE(done.out.startsWith(zip + u": replaced=0 added="_s)) << done.out.toStdString();
        EXPECT_EQ(warningsOf(done.out.trimmed()), c.warnings) << done.out.toStdString();
        // Warnings go only on the output line, never to stderr.
        EXPECT_TRUE(done.err.isEmpty()) << done.err.toStdString();
        // The package's own enterprise came in; the bystander is as it was.
        EXPECT_EQ(to.c->scalar(u"SELECT qymc FROM tz_qiye WHERE qyzzjgdm = ?"_s, {kCode}).toString(), u"甲"_s);
        EXPECT_EQ(rowsOf(*to.c, kBystander), bystander);
        EXPECT_EQ(pkgtest::readFile(to.file(kFolder + bystanderPhoto)), pkgtest::jpegBytes("bystander"));
        for (const QString& photo : c.filed)
            EXPECT_EQ(pkgtest::readFile(to.file(kFolder + photo)), pkgtest::jpegBytes("own")) << photo.toStdString();
        // A failed or finished filing must not leave a temporary .partial file in the county
        // folder.
        EXPECT_TRUE(QDir(to.file(kFolder)).entryList({u"*.partial"_s}, QDir::Files).isEmpty());
    }
}

// The office never keeps the sender's totals, and an import that changes a
// warehouse's capacity brings its storage area and enterprise up to date.
TEST(PackageBoundary, ImportsSumTheTotalsOfEveryEnterpriseTheyWrite) {
    // Every stored warehouse is set to 4000 and a second one of 1000 is added. The test expects
    // 5000 for both totals, so the planted sample evidently holds one warehouse. The 999 totals
    // are what the import must recompute rather than keep.
    const auto warehouses = [](Home& home) {
        home.c->exec(u"UPDATE tz_cangfang SET shjcr = 4000"_s);
        testsupport::SampleEnterprise::plantRawRow(*home.c, u"tz_cangfang"_s,
                          {{u"qyzzjgdm"_s, kCode},
                           {u"kdbm"_s, u"001"_s},
                           {u"cfbm"_s, u"002"_s},
                           {u"cfmc"_s, u"2号仓"_s},
                           {u"cflxbh"_s, u"03"_s},
                           {u"shjcr"_s, 1000}});
        // The sender's stored totals are wrong.
        home.c->exec(u"UPDATE tz_kudian SET cfzcr = 999"_s);
        home.c->exec(u"UPDATE tz_qiye SET cfzcr = 999"_s);
    };
    // Storage-area and enterprise totals of kCode, as text, in that order.
    const auto totals = [](Home& home) {
        return QStringList{home.c->scalar(u"SELECT cfzcr FROM tz_kudian WHERE qyzzjgdm = ?"_s, {kCode}).toString(),
                           home.c->scalar(u"SELECT cfzcr FROM tz_qiye WHERE qyzzjgdm = ?"_s, {kCode}).toString()};
    };
    // Both routes must recompute totals on the office side, not carry the sender's 999.
    for (const exchange::Route route : {exchange::Route::Database, exchange::Route::Workbook}) {
        SCOPED_TRACE(route == exchange::Route::Database ? "database package" : "workbook package");
        Home from;
        extest::everyKindOfValue(kCode).plant(*from.c);
        warehouses(from);
        const QString zip = packageOf(from, route, {});
        Home to;
        const CommandRun done = run(exchange::importCommand, {zip}, to);
        ASSERT_EQ(done.code, 0) << done.out.toStdString() << done.err.toStdString();
        EXPECT_EQ(totals(to), (QStringList{u"5000"_s, u"5000"_s}));
    }
    {
        SCOPED_TRACE("exchange import of a changed capacity");
        Home home;
        extest::everyKindOfValue(kCode).plant(*home.c);
        warehouses(home);
        // The number mappingRow returns is used as the sheet column of shjcr. It must be positive
        // to address a real column.
        const int shjcr = extest::mappingRow(home, u"tz_cangfang"_s, u"shjcr"_s);
        ASSERT_GT(shjcr, 0);
        const QString book = wbtest::outputFile(u"exchange-changed-capacity.xlsx"_s);
        ASSERT_EQ(run(exchange::exchangeCommand, {u"export"_s, book}, home).code, 0);
        {
            xlsx::Workbook b = xlsx::Workbook::open(book);
            // The total then becomes 7000 + 1000 = 8000 at both levels.
            b.sheet(u"仓房"_s).setText(2, shjcr, u"7000"_s);  // 4000 becomes 7000
            b.save();
        }
        const CommandRun done = run(exchange::exchangeCommand, {u"import"_s, book}, home);
        ASSERT_EQ(done.code, 0) << done.err.toStdString();
        // The exchange import brings both totals up to date after the capacity change.
        EXPECT_EQ(totals(home), (QStringList{u"8000"_s, u"8000"_s}));
    }
}

// "Leave stored enterprises as they are" holds on both routes, whatever the
// case of the code the package writes; a new enterprise beside it still comes in.
TEST(PackageBoundary, OverwriteNoneKeepsEveryStoredEnterpriseOnBothRoutes) {
    // The office stores the code with a capital X and the sender writes it in lower case. With
    // --overwrite none it must still count as stored and be left alone.
    const QString stored = u"00003959X"_s;
    const QString fresh = u"777777777"_s;
    for (const exchange::Route route : {exchange::Route::Database, exchange::Route::Workbook}) {
        SCOPED_TRACE(route == exchange::Route::Database ? "database package" : "workbook package");
        Home from;
        extest::everyKindOfValue(stored.toLower()).plant(*from.c);
        extest::everyKindOfValue(fresh).plant(*from.c);
        // Gives both enterprises a capacity the office lacks. A stored enterprise that was
        // overwritten would change, while the fresh one shows it came in.
        from.c->exec(u"UPDATE tz_cangfang SET shjcr = 4321"_s);
        const QString zip = packageOf(from, route, {});
        Home to;
        extest::everyKindOfValue(stored).plant(*to.c);
        const QList<QVariantList> before = rowsOf(*to.c, stored);
        const CommandRun done = run(exchange::importCommand, {u"--overwrite"_s, u"none"_s, zip}, to);
        ASSERT_EQ(done.code, 0) << done.out.toStdString() << done.err.toStdString();
        // Only the fresh enterprise is added; the differently cased code is not taken as new.
        EXPECT_TRUE(done.out.contains(u"replaced=0 added=1"_s)) << done.out.toStdString();
        EXPECT_EQ(rowsOf(*to.c, stored), before);
        EXPECT_EQ(to.c->scalar(u"SELECT shjcr FROM tz_cangfang WHERE qyzzjgdm = ?"_s, {fresh}).toInt(), 4321);
        // The lower-case code is one of the package's own enterprises, so no foreign rows may be
        // reported for it.
        EXPECT_FALSE(done.out.contains(u"foreign"_s)) << done.out.toStdString();
    }
}
