// Report packages as the enterprise and the office see them: what a package
// holds, what an import stores, and what a refused package leaves behind.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "db/Connection.h"
#include "exchange/ExchangeColumns.h"
#include "exchange/ExchangeError.h"
#include "exchange/OutcomeText.h"
#include "exchange/PackageImport.h"
#include "exchange/PackageMaker.h"
#include "fields/Photo.h"
#include "settings/Glob.h"
#include "survey/Tables.h"
#include "tests/exchange/PackageFixture.h"
#include "xlsx/Workbook.h"

using namespace Qt::StringLiterals;
using extest::Home;

namespace {

// Both kCode and kOther go into the sending home; kBystander is planted only in a receiving home,
// or as rows whose enterprise the package does not carry.
const QString kCode = u"000123456"_s;
const QString kOther = u"987654321"_s;
const QString kBystander = u"555555555"_s;
// stamp14 of this time is "20240229130509" and stamp16 is "2024022913050909", as the first test
// checks.
const QDateTime kAt(QDate(2024, 2, 29), QTime(13, 5, 9));

// The configured password, passed as the key to every data import.
QString key() { return settings::glob().config.dbPassword; }

// The package columns of `table`, rows of the enterprises in `codes`, in key
// order, as text ("<NULL>" for NULL).
QList<QStringList> packageRows(db::Connection& c, const QString& table, const QStringList& codes,
                               bool nullTextAsEmpty = false) {
    // The SQL gets one "?" per code, so any number of codes binds as parameters, and rows come
    // sorted by the table's key columns so the two homes compare in the same order.
    const survey::Table& t = survey::table(table);
    QStringList marks;
    QVariantList params;
    for (const QString& code : codes) {
        marks << u"?"_s;
        params << code;
    }
    QList<QStringList> rows;
    for (const db::Row& r :
         c.query(u"SELECT %1 FROM %2 WHERE qyzzjgdm IN (%3) ORDER BY %4"_s.arg(
                     t.packageColumns().join(u','), table, marks.join(u','), t.keyColumns().join(u',')),
                 params)) {
        QStringList row;
        for (int i = 0; i < r.size(); ++i) {
            const QVariant v = r.value(i);
            // Whether a column counts as text comes from its exchange column; with nullTextAsEmpty
            // a NULL text value prints as "col=", the same as empty text, while numbers keep
            // "<NULL>".
            const bool text = !exchange::findExchangeColumn(table, r.columns()[i])->isNumber();
            row << (!v.isNull() ? r.columns()[i] + u'=' + db::valueText(v)
                                : r.columns()[i] + (text && nullTextAsEmpty ? u"="_s : u"=<NULL>"_s));
        }
        rows << row;
    }
    return rows;
}

// The package goes into the home's own folder, stamped with kAt; the check is an EXPECT, so the
// path is returned even when making failed.
QString makePackage(Home& home, exchange::Route route, const QString& name) {
    const QString out = home.file(name);
    const exchange::MakeResult r = exchange::makeDataPackage(*home.c, home.path(), route, out, kAt);
    EXPECT_TRUE(r.made) << r.message.toStdString();
    return out;
}

exchange::PackageOutcome importData(Home& home, const QString& zip, exchange::ImportOptions options = {}) {
    return exchange::importDataPackage(*home.c, home.path(), key(), zip, options);
}

// Hidden entries are counted, so any leftover extraction shows.
bool tempIsEmpty(const Home& home) {
    return QDir(home.file(u"temp"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

}  // namespace

TEST(Package, StampsNamesAndSuffix) {
    EXPECT_EQ(exchange::stamp14(kAt), u"20240229130509"_s);
    EXPECT_EQ(exchange::stamp16(kAt), u"2024022913050909"_s);
    struct Case {
        bool summary;
        const char* level;
        const char* expected;
    } cases[] = {
        {true, " 国家汇总 ", "Quorvel_数据_2024022913050909"},
        {true, "新疆生产建设兵团", "新疆生产建设兵团_数据_2024022913050909"},
        {true, "黑龙江省农垦总局", "黑龙江省农垦总局_数据_2024022913050909"},
        {true, "县级汇总", "河北省石家庄市长安区_数据_2024022913050909"},
        {true, "", "粮库_数据_2024022913050909"},
        {false, "国家汇总", "粮库_数据_2024022913050909"},
    };
    // Fields by position: summary flag, level, province, city, county, unit name. The cases show a
    // level with spaces around it still matched, a county level naming province, city and county
    // joined, and an empty level or a non-summary falling back to the unit name.
    for (const Case& c : cases) {
        exchange::PackageNaming n{c.summary, QString::fromUtf8(c.level), u"河北省"_s, u"石家庄市"_s, u"长安区"_s,
                                  u"粮库"_s};
        EXPECT_EQ(exchange::defaultDataPackageName(n, kAt), QString::fromUtf8(c.expected)) << c.level;
    }
    EXPECT_EQ(exchange::defaultPicturePackageName(u"粮库"_s, kAt), u"粮库_图片_2024022913050909"_s);
    // The suffix is added only when the path lacks it.
    EXPECT_EQ(exchange::withZipSuffix(u"/x/a"_s), u"/x/a.zip"_s);
    EXPECT_EQ(exchange::withZipSuffix(u"/x/a.zip"_s), u"/x/a.zip"_s);
}

// With five cargo positions planted, a limit of 5 gives the workbook and 4 the database, so the
// boundary sits between them; with the second argument true the database route is chosen even at
// 3000.
TEST(Package, RouteFollowsTheRecordLimitAndTheEdition) {
    Home home;
    extest::everyKindOfValue(kCode, u"甲"_s, 5).plant(*home.c);
    EXPECT_EQ(exchange::chooseRoute(*home.c, false, 5), exchange::Route::Workbook);
    EXPECT_EQ(exchange::chooseRoute(*home.c, false, 4), exchange::Route::Database);
    EXPECT_EQ(exchange::chooseRoute(*home.c, true, 3000), exchange::Route::Database);
}

// Making a package refreshes every row's identity first, so the package
// carries current ones.
TEST(Package, RowIdentitiesAreTheKeyPartsJoinedAsText) {
    Home home;
    extest::everyKindOfValue(kCode).plant(*home.c);
    // A stale identity, to show that making the package overwrites it.
    home.c->exec(u"UPDATE tz_kudian SET sbbs = 'stale'"_s);
    (void)makePackage(home, exchange::Route::Database, u"p.zip"_s);
    EXPECT_EQ(home.c->scalar(u"SELECT sbbs FROM tz_qiye"_s).toString(), kCode);
    // Each level appends its own key parts: the enterprise code, then kdbm "001", then cfbm "001",
    // ajbh "001", and for tz_huowei a two-digit hwbh "01".
    EXPECT_EQ(home.c->scalar(u"SELECT sbbs FROM tz_kudian"_s).toString(), kCode + u"001"_s);
    EXPECT_EQ(home.c->scalar(u"SELECT sbbs FROM tz_cangfang"_s).toString(), kCode + u"001001"_s);
    EXPECT_EQ(home.c->scalar(u"SELECT sbbs FROM tz_aojian"_s).toString(), kCode + u"001001001"_s);
    EXPECT_EQ(home.c->scalar(u"SELECT sbbs FROM tz_huowei"_s).toString(), kCode + u"00100100101"_s);
}

// Both routes: the office ends up with the enterprise's rows as typed, its
// own other enterprises untouched, and one copy after a second import.
TEST(Package, RoundTripOnBothRoutes) {
    // The same checks run for each route, each in fresh homes.
    for (const exchange::Route route : {exchange::Route::Database, exchange::Route::Workbook}) {
        const bool workbook = route == exchange::Route::Workbook;
        SCOPED_TRACE(workbook ? "workbook" : "database");
        Home from;
        extest::everyKindOfValue(kCode).plant(*from.c);
        extest::everyKindOfValue(kOther, u"第二企业"_s, 3).plant(*from.c);
        const QString zip = makePackage(from, route, u"p.zip"_s);
        // A package with no photos holds exactly one data member, named by the stamp and the
        // route's suffix.
        EXPECT_EQ(pkgtest::zipMemberNames(zip),
                  QStringList{exchange::stamp14(kAt) + (workbook ? u".xlsx"_s : u".db"_s)});
        EXPECT_TRUE(tempIsEmpty(from));

        Home to;
        extest::everyKindOfValue(kBystander, u"旁人"_s).plant(*to.c);
        extest::everyKindOfValue(kOther, u"旧名"_s, 7).plant(*to.c);  // replaced wholesale, its 7 cargo positions too
        // The bystander's rows before any import, per exchange table.
        QMap<QString, QList<QStringList>> bystander;
        for (const QString& t : exchange::exchangeTables())
            bystander[t] = packageRows(*to.c, t, {kBystander});

        // A second import of the same package must leave the same rows, not a second copy.
        for (int round = 0; round < 2; ++round) {
            const exchange::PackageOutcome o = importData(to, zip);
            ASSERT_FALSE(o.refused()) << o.reason.toStdString();
            for (const QString& t : exchange::exchangeTables()) {
                SCOPED_TRACE(t.toStdString());
                // Workbook imports are compared with NULL and empty text taken as equal.
                EXPECT_EQ(packageRows(*to.c, t, {kCode, kOther}, workbook),
                          packageRows(*from.c, t, {kCode, kOther}, workbook));
                EXPECT_EQ(packageRows(*to.c, t, {kBystander}), bystander[t]);
            }
        }
        // Three enterprises: the bystander, kOther replaced, and kCode added.
        EXPECT_EQ(to.c->scalar(u"SELECT COUNT(*) FROM tz_qiye"_s).toInt(), 3);
        EXPECT_TRUE(tempIsEmpty(to));
    }
}

TEST(Package, DatabaseImportReportsNewReplacedAndDuplicateEnterprises) {
    Home from;
    extest::everyKindOfValue(kCode).plant(*from.c);
    extest::everyKindOfValue(kOther, u"新名"_s).plant(*from.c);
    // Office databases can hold an enterprise twice; one row comes in.
    testsupport::SampleEnterprise::plantRawRow(*from.c, u"tz_qiye"_s, {{u"qyzzjgdm"_s, kCode}, {u"qymc"_s, u"重复"_s}});
    // A cargo position whose enterprise the package does not carry.
    testsupport::SampleEnterprise::plantRawRow(*from.c, u"tz_huowei"_s,
                      {{u"qyzzjgdm"_s, kBystander},
                       {u"kdbm"_s, u"009"_s},
                       {u"cfbm"_s, u"001"_s},
                       {u"ajbh"_s, u"001"_s},
                       {u"hwbh"_s, u"01"_s}});
    // Expected outcome: kOther already stored is replaced, kCode is added, the raw second tz_qiye
    // row shows as a duplicate of 000123456, and the stray cargo position is counted as foreign
    // under 555555555.
    const QString zip = makePackage(from, exchange::Route::Database, u"p.zip"_s);
    Home to;
    extest::everyKindOfValue(kOther, u"旧名"_s).plant(*to.c);

    exchange::ImportOptions dry;
    dry.dryRun = true;
    // The dry run comes first and its line must equal the real import's.
    const exchange::PackageOutcome preview = importData(to, zip, dry);
    const QList<QVariantList> before = extest::snapshot(*to.c);
    const exchange::PackageOutcome o = importData(to, zip);
    ASSERT_FALSE(o.refused()) << o.reason.toStdString();
    EXPECT_EQ(exchange::outcomeLine(o), zip +
                                            u": replaced=1 added=1 rows=tz_qiye:2,tz_kudian:2,tz_cangfang:2,"
                                            "tz_youguan:2,tz_aojian:2,tz_huowei:2 duplicates=000123456"
                                            " foreign=tz_huowei:1 foreign-codes=555555555"_s);
    EXPECT_EQ(exchange::outcomeLine(preview), exchange::outcomeLine(o));
    ASSERT_EQ(o.replaced.size(), 1);
    EXPECT_EQ(o.replaced[0].name, u"旧名"_s);
    EXPECT_NE(extest::snapshot(*to.c), before);
    // The stored name is the planted one, not the raw duplicate row's name.
    EXPECT_EQ(to.c->scalar(u"SELECT qymc FROM tz_qiye WHERE qyzzjgdm = ?"_s, {kCode}).toString(), u"粮库\"甲\"'一'"_s);
    (void)importData(to, zip);
    // Even after a second import the foreign cargo position is never stored.
    EXPECT_EQ(to.c->scalar(u"SELECT COUNT(*) FROM tz_huowei WHERE qyzzjgdm = ?"_s, {kBystander}).toInt(), 0);
}

// Rows of an enterprise the package does not carry change nothing, not even
// stored rows with the same whole key (compared without regard to case, as
// keys are), in each of the five tables; they are counted per table and
// their enterprise named.
TEST(Package, RowsWithoutTheirEnterpriseAreLeftOutAndNamed) {
    // One case for each of the five tables below tz_qiye.
    struct Case {
        const char* table;
        const char* name;  // a column that shows which copy survived
        QStringList keys;  // key columns; the last one differs in the row kept
    } cases[] = {
        {"tz_kudian", "kdmc", {u"kdbm"_s}},
        {"tz_cangfang", "cfmc", {u"kdbm"_s, u"cfbm"_s}},
        {"tz_aojian", "ajmc", {u"kdbm"_s, u"cfbm"_s, u"ajbh"_s}},
        {"tz_huowei", "hwmc", {u"kdbm"_s, u"cfbm"_s, u"ajbh"_s, u"hwbh"_s}},
        {"tz_youguan", "ygmc", {u"kdbm"_s, u"ygbm"_s}},
    };
    // Key parts as the editors make them: 1 for every part but the last, `last` for that.
    const auto row = [](const Case& c, const QString& code, int last, const QString& name) {
        // Padding is 3 digits, or 2 for hwbh: for tz_huowei with last 2 the key is kdbm "001",
        // cfbm "001", ajbh "001", hwbh "02".
        extest::Values v{{u"qyzzjgdm"_s, code}, {QString::fromLatin1(c.name), name}};
        for (const QString& k : c.keys)
            v[k] = QStringLiteral("%1").arg(k == c.keys.last() ? last : 1, k == u"hwbh"_s ? 2 : 3, 10, QChar(u'0'));
        return v;
    };
    Home from;
    extest::everyKindOfValue(kCode).plant(*from.c);
    for (const Case& c : cases)
        testsupport::SampleEnterprise::plantRawRow(*from.c, QString::fromLatin1(c.table), row(c, u"55555555X"_s, 2, u"新"_s));
    const QString zip = makePackage(from, exchange::Route::Database, u"p.zip"_s);

    Home to;
    for (const Case& c : cases) {
        // The receiving home holds the same whole key under a lower-case x, named 旧, and a row
        // differing in the last key part, named 留.
        testsupport::SampleEnterprise::plantRawRow(*to.c, QString::fromLatin1(c.table), row(c, u"55555555x"_s, 2, u"旧"_s));
        testsupport::SampleEnterprise::plantRawRow(*to.c, QString::fromLatin1(c.table), row(c, u"55555555X"_s, 3, u"留"_s));
    }
    for (int round = 0; round < 2; ++round) {
        const exchange::PackageOutcome o = importData(to, zip);
        ASSERT_FALSE(o.refused()) << o.reason.toStdString();
        // One foreign row per table is counted, in both rounds.
        EXPECT_EQ(o.foreignRows, (exchange::TableRowCounts{{u"tz_kudian"_s, 1},
                                                           {u"tz_cangfang"_s, 1},
                                                           {u"tz_youguan"_s, 1},
                                                           {u"tz_aojian"_s, 1},
                                                           {u"tz_huowei"_s, 1}}));
        EXPECT_EQ(o.foreignCodes, QStringList{u"55555555X"_s});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.table);
            QStringList names;
            for (const db::Row& r :
                 to.c->query(u"SELECT %1 FROM %2 WHERE qyzzjgdm = ? ORDER BY %3"_s.arg(
                                 QString::fromLatin1(c.name), QString::fromLatin1(c.table), c.keys.last()),
                             {u"55555555X"_s}))
                names << r.text(0);
            // The lookup by the upper-case code returns the lower-case row too; both stored rows
            // survive and none is named 新.
            EXPECT_EQ(names, (QStringList{u"旧"_s, u"留"_s}));
        }
    }
}

// The workbook route's dry run still reports the enterprise it would add.
TEST(Package, DryRunChangesNothing) {
    Home from;
    extest::everyKindOfValue(kCode).plant(*from.c);
    const QString zip = makePackage(from, exchange::Route::Workbook, u"p.zip"_s);
    Home to;
    const QList<QVariantList> before = extest::snapshot(*to.c);
    exchange::ImportOptions dry;
    dry.dryRun = true;
    const exchange::PackageOutcome o = importData(to, zip, dry);
    ASSERT_FALSE(o.refused()) << o.reason.toStdString();
    EXPECT_EQ(o.added, QStringList{kCode});
    EXPECT_EQ(extest::snapshot(*to.c), before);
}

TEST(Package, PicturePackageKeepsItsOrderAndFilesUnderTheCountyFolder) {
    Home from;
    QDir().mkpath(from.file(u"upload/images/x"_s));
    for (const char* name : {"110101_a.jpg", "110101_b.jpg", "110101_c.jpg", "110101_d.jpg"}) {
        QFile f(from.file(u"upload/images/x/"_s + QString::fromUtf8(name)));
        f.open(QIODevice::WriteOnly);
        // Each file gets contents derived from its name, so a mixed-up copy would show.
        f.write(pkgtest::jpegBytes(name));
    }
    testsupport::SampleEnterprise::plantRawRow(*from.c, u"tz_kudian"_s,
                      {{u"qyzzjgdm"_s, kCode},
                       {u"kdbm"_s, u"001"_s},
                       {u"kdsypath"_s, u"upload\\images\\x\\110101_b.jpg"_s},
                       {u"kdqmpath"_s, u"upload\\images\\x\\110101_a.jpg"_s}});
    testsupport::SampleEnterprise::plantRawRow(*from.c, u"tz_cangfang"_s,
                      {{u"qyzzjgdm"_s, kCode}, {u"kdbm"_s, u"001"_s}, {u"cfbm"_s, u"001"_s}, {u"cfzppath"_s, u""_s}});
    testsupport::SampleEnterprise::plantRawRow(*from.c, u"tz_cangfang"_s,
                      {{u"qyzzjgdm"_s, kCode},
                       {u"kdbm"_s, u"001"_s},
                       {u"cfbm"_s, u"002"_s},
                       {u"cfzppath"_s, u"upload\\images\\x\\110101_d.jpg"_s}});
    testsupport::SampleEnterprise::plantRawRow(*from.c, u"tz_youguan"_s,
                      {{u"qyzzjgdm"_s, kCode},
                       {u"kdbm"_s, u"001"_s},
                       {u"ygbm"_s, u"001"_s},
                       {u"ygzppath"_s, u"upload\\images\\x\\110101_c.jpg"_s}});
    testsupport::SampleEnterprise::plantRawRow(*from.c, u"tz_youguan"_s,
                      {{u"qyzzjgdm"_s, kCode},
                       {u"kdbm"_s, u"001"_s},
                       {u"ygbm"_s, u"002"_s},
                       {u"ygzppath"_s, u"upload\\images\\x\\110101_b.jpg"_s}});
    // Expected order is first appearance across the rows' photo paths: tz_kudian gives b then a,
    // the empty cfzppath is skipped, tz_cangfang gives d, tz_youguan gives c, and its second b is
    // not packed again.
    const QString zip = from.file(u"pics.zip"_s);
    exchange::makePicturePackage(*from.c, from.path(), zip);
    EXPECT_EQ(pkgtest::zipMemberNames(zip),
              QStringList({u"110101_b.jpg"_s, u"110101_a.jpg"_s, u"110101_d.jpg"_s, u"110101_c.jpg"_s}));

    Home to;
    const exchange::PackageOutcome o = exchange::importPicturePackage(*to.c, to.path(), zip, {});
    ASSERT_FALSE(o.refused()) << o.reason.toStdString();
    EXPECT_EQ(o.photos, 4);
    // The county folder for 110101, built under the receiving home's folder.
    const QString folder = fields::storedPhotoFile(to.path(), fields::photoFolder(*to.c, u"110101"_s));
    EXPECT_TRUE(folder.endsWith(u"upload/images/北京市/市辖区/东城区/"_s)) << folder.toStdString();
    // The file arrives with exactly the bytes it was packed with.
    EXPECT_EQ(pkgtest::readFile(folder + u"110101_d.jpg"_s), pkgtest::jpegBytes("110101_d.jpg"));
    EXPECT_TRUE(tempIsEmpty(to));
}

// With no photo paths stored there is nothing to pack: the call throws exchange::Error and no
// archive file is left behind.
TEST(Package, NothingToPackIsAFailureAndWritesNoArchive) {
    Home home;
    const QString zip = home.file(u"pics.zip"_s);
    EXPECT_THROW(exchange::makePicturePackage(*home.c, home.path(), zip), exchange::Error);
    EXPECT_FALSE(QFile::exists(zip));
}
