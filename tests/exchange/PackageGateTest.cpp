// What a package may carry is judged the same way on both ends: a row needs
// its whole key and every value must be one an editor could have saved. The
// enterprise finds out before it sends (no package is written), the office
// refuses the package before anything is written, and a package carries no
// accounts of the sender.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "db/Connection.h"
#include "exchange/ExchangeCommand.h"
#include "exchange/ExchangeError.h"
#include "exchange/PackageArchive.h"
#include "exchange/PackageImport.h"
#include "exchange/PackageMaker.h"
#include "settings/Glob.h"
#include "tests/exchange/PackageFixture.h"

using namespace Qt::StringLiterals;
using extest::Home;

namespace {

// Enterprise code planted at the sender; the refusal message of the making test must name it.
const QString kCode = u"000123456"_s;
// The archive member name used in packageChangedBy, 20240229130509.db, spells this same moment as
// yyyyMMddhhmmss: 2024-02-29 13:05:09.
const QDateTime kAt(QDate(2024, 2, 29), QTime(13, 5, 9));

// The configured database password; it opens the unpacked database here and is passed to every
// import, so both ends use one key.
QString key() { return settings::glob().config.dbPassword; }

// A database package of `from`'s enterprise, its database changed by `sql`.
QString packageChangedBy(const Home& from, const QString& sql, const QString& name = u"p.zip"_s) {
    // A sound package is made first, so every later difference comes only from `sql`; if making
    // fails the empty return is caught by the caller's ASSERT.
    const QString zip = from.file(u"sound.zip"_s);
    if (!exchange::makeDataPackage(*from.c, from.path(), exchange::Route::Database, zip, kAt).made)
        return {};
    // The temporary folder lives until the function returns, so the changed database is still on
    // disk when writeArchive reads it.
    QTemporaryDir unpack;
    // The package's database is taken to be its first member.
    const QString db = exchange::unpackArchive(zip, unpack.path()).first().path;
    {
        // The connection lives only in this block, so it is gone before the database file is put
        // back into an archive.
        db::Connection c(db::Settings{db, key()});
        // A script rather than one statement, so a case can add a column and fill it in one go.
        c.execScript(sql);
    }
    // Each call with the default name overwrites p.zip, so every case gets a fresh package from
    // the untouched sender.
    const QString changed = from.file(name);
    exchange::writeArchive(changed, {{u"20240229130509.db"_s, db}});
    return changed;
}

TEST(PackageGate, RowsWithoutAWholeKeyAndColumnsNoTableHasAreRefusedBeforeAnythingIsWritten) {
    Home from;
    // The sender holds a row in every table, so each UPDATE below has something to break.
    extest::everyKindOfValue(kCode).plant(*from.c);
    struct Case {
        const char* what;
        QString sql;
        QStringList named;
    };
    // Each case breaks one rule, and `named` lists the table and column the refusal must mention.
    // For example, the first case breaks four rules at once, but only the missing key (tz_qiye,
    // qyzzjgdm) is required in the reason.
    const Case cases[] = {
        {"enterprise without a code, a huge name, an infinite capacity and a formula",
         u"INSERT INTO tz_qiye (qyzzjgdm, qymc, cfzcr, remark) VALUES (NULL, printf('%.*c', 1000000, 'x'), 1e999, "
         "'=HYPERLINK(\"x\")')"_s,
         {u"tz_qiye"_s, u"qyzzjgdm"_s}},
        {"enterprise code empty", u"INSERT INTO tz_qiye (qyzzjgdm, qymc) VALUES ('', '空')"_s, {u"tz_qiye"_s}},
        {"storage area code blank", u"UPDATE tz_kudian SET kdbm = '   '"_s, {u"tz_kudian"_s, u"kdbm"_s}},
        {"cargo position code NULL", u"UPDATE tz_huowei SET hwbh = NULL"_s, {u"tz_huowei"_s, u"hwbh"_s}},
        {"tank of no enterprise", u"UPDATE tz_youguan SET qyzzjgdm = ' 　'"_s, {u"tz_youguan"_s, u"qyzzjgdm"_s}},
        {"a column named rowid", u"ALTER TABLE tz_qiye ADD COLUMN rowid INTEGER; UPDATE tz_qiye SET rowid = 1"_s,
         {u"tz_qiye"_s, u"rowid"_s}},
        {"a column named _rowid_", u"ALTER TABLE tz_cangfang ADD COLUMN _rowid_ INTEGER"_s,
         {u"tz_cangfang"_s, u"_rowid_"_s}},
        {"a column named oid", u"ALTER TABLE tz_kudian ADD COLUMN OID INTEGER"_s, {u"tz_kudian"_s, u"OID"_s}},
        {"a column no table has", u"ALTER TABLE tz_aojian ADD COLUMN payload TEXT"_s,
         {u"tz_aojian"_s, u"payload"_s}},
    };
    Home to;
    // The receiver holds its own enterprise, so a partly written import would show up in the
    // snapshot.
    extest::everyKindOfValue(u"000000777"_s, u"已有"_s).plant(*to.c);
    // Rows and schema are captured once and compared after every attempt; the schema check shows
    // that added columns such as rowid never reach the receiver's tables.
    const QList<QVariantList> rows = extest::snapshot(*to.c);
    const QList<QVariantList> schema = pkgtest::schema(*to.c);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString zip = packageChangedBy(from, c.sql);
        ASSERT_FALSE(zip.isEmpty());
        for (int attempt = 0; attempt < 2; ++attempt) {  // a re-import does no better
            const exchange::PackageOutcome o = exchange::importDataPackage(*to.c, to.path(), key(), zip, {});
            EXPECT_TRUE(o.refused());
            for (const QString& word : c.named)
                EXPECT_TRUE(o.reason.contains(word)) << o.reason.toStdString() << " lacks " << word.toStdString();
            EXPECT_EQ(extest::snapshot(*to.c), rows);
            EXPECT_EQ(pkgtest::schema(*to.c), schema);
        }
    }
}

TEST(PackageGate, APackageCarriesNoAccountsAndAnImportIgnoresThem) {
    Home from;
    extest::everyKindOfValue(kCode).plant(*from.c);
    // The sender must have accounts, or the zero count below would prove nothing.
    ASSERT_GT(from.c->scalar(u"SELECT count(*) FROM userinfo"_s).toInt(), 0);
    // A no-op statement, so this is the package exactly as made.
    const QString zip = packageChangedBy(from, u"SELECT 1"_s);
    QTemporaryDir unpack;
    const QString db = exchange::unpackArchive(zip, unpack.path()).first().path;
    EXPECT_EQ(db::Connection(db::Settings{db, key()}).scalar(u"SELECT count(*) FROM userinfo"_s).toInt(), 0);

    Home to;
    // Only the first two columns are kept, sorted by f2, so the comparison does not depend on row
    // order.
    const QList<QVariantList> accounts = [&] {
        QList<QVariantList> a;
        for (const db::Row& r : to.c->query(u"SELECT * FROM userinfo ORDER BY f2"_s))
            a << QVariantList{r.value(0), r.value(1)};
        return a;
    }();
    const QString crafted =
        packageChangedBy(from, u"INSERT INTO userinfo (f2, passwd) VALUES ('intruder', 'x')"_s, u"c.zip"_s);
    // The import is not refused; it goes ahead and the account row must simply not arrive.
    EXPECT_FALSE(exchange::importDataPackage(*to.c, to.path(), key(), crafted, {}).refused());
    QList<QVariantList> after;
    for (const db::Row& r : to.c->query(u"SELECT * FROM userinfo ORDER BY f2"_s))
        after << QVariantList{r.value(0), r.value(1)};
    EXPECT_EQ(after, accounts);
}

TEST(PackageGate, NothingLeavesAnEnterpriseThatItsOfficeWouldRefuse) {
    // Both routes must refuse alike before writing anything.
    for (const exchange::Route route : {exchange::Route::Database, exchange::Route::Workbook}) {
        Home from;
        extest::everyKindOfValue(kCode).plant(*from.c);
        // A 300-character name plus, on the next line, a capacity that SQLite reads as infinity:
        // two faults, hence the expected "2 处" in the message.
        from.c->exec(u"UPDATE tz_qiye SET qymc = printf('%.*c', 300, 'x')"_s);
        from.c->exec(u"UPDATE tz_cangfang SET sjcr = 1e999"_s);
        const QString zip = from.file(u"out.zip"_s);
        const exchange::MakeResult r = exchange::makeDataPackage(*from.c, from.path(), route, zip, kAt);
        EXPECT_FALSE(r.made);
        for (const QString& word : {u"2 处"_s, u"tz_qiye"_s, u"qymc"_s, u"tz_cangfang"_s, u"sjcr"_s, kCode})
            EXPECT_TRUE(r.message.contains(word)) << r.message.toStdString() << " lacks " << word.toStdString();
        // Refusing leaves no file behind, not even a partial one.
        EXPECT_FALSE(QFile::exists(zip));
    }
}

TEST(PackageGate, TheDataWorkbookIsWrittenAndWhatAnImportWouldRefuseIsNamed) {
    Home home;
    extest::everyKindOfValue(kCode).plant(*home.c);
    home.c->exec(u"UPDATE tz_qiye SET qymc = printf('%.*c', 300, 'x')"_s);
    QString out, err;
    QTextStream o(&out), e(&err);
    const QString book = home.file(u"data.xlsx"_s);
    // The export still succeeds with status 0 and writes the workbook; the faulty value is only
    // reported.
    EXPECT_EQ(exchange::exchangeCommand({u"export"_s, book}, o, e, home.path()), 0);
    // QTextStream buffers its output, so err is empty until the stream is flushed.
    e.flush();
    EXPECT_TRUE(QFile::exists(book));
    EXPECT_TRUE(err.contains(u"qymc"_s) && err.contains(kCode)) << err.toStdString();
}

TEST(PackageGate, ThePicturePackageNamesEveryPhotoItCannotFind) {
    Home home;
    // The photo names come from the fixture.
    extest::everyKindOfValue(kCode).plant(*home.c);  // names a.jpg, b.jpg and c.jpg, none of them there
    try {
        // Making must throw; reaching the next line means a package was written.
        exchange::makePicturePackage(*home.c, home.path(), home.file(u"pics.zip"_s));
        FAIL() << "a package without its photos was written";
    } catch (const exchange::Error& e) {
        for (const char* photo : {"a.jpg", "b.jpg", "c.jpg"})
            EXPECT_TRUE(e.message().contains(QLatin1String(photo))) << e.message().toStdString();
    }
    // Nothing is left at the target path after the refusal.
    EXPECT_FALSE(QFile::exists(home.file(u"pics.zip"_s)));
}

TEST(PackageGate, AMemberThatClaimsToGrowBeyondAnyRealPackageIsRefusedAsDamaged) {
    Home home;
    const QString zip = home.file(u"bomb.zip"_s);
    // 8 << 20 is 8,388,608 zero bytes, which compress to almost nothing.
    pkgtest::writeZip(zip, {{u"20240229130509.db"_s, QByteArray(8 << 20, '\0')}});
    // The archive stays under 100,000 bytes, so the member claims to grow more than 80 times its
    // packed size.
    ASSERT_LT(QFileInfo(zip).size(), 100000);
    QTemporaryDir unpack;
    try {
        exchange::unpackArchive(zip, unpack.path());
        FAIL() << "unpacked";
    } catch (const exchange::Error& e) {
        EXPECT_TRUE(e.message().contains(u"压缩比异常"_s)) << e.message().toStdString();
    }
    // The refusal comes before any member is extracted.
    EXPECT_TRUE(QDir(unpack.path()).isEmpty());
}

}  // namespace
