// Hostile and broken packages: each is refused with a reason, and the
// survey database (rows and schema), the photo folder and temp/ are left
// exactly as they were.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sqlcipher/sqlite3.h>

#include "db/Connection.h"
#include "exchange/ExchangeColumns.h"
#include "exchange/OutcomeText.h"
#include "exchange/PackageImport.h"
#include "exchange/PackageMaker.h"
#include "settings/Glob.h"
#include "tests/exchange/PackageFixture.h"
#include "xlsx/Workbook.h"

using namespace Qt::StringLiterals;
using extest::Home;
using pkgtest::Member;

namespace {

// The enterprise code planted in both homes; the receiving home holds it under another name, so
// any import that got through would change the snapshot taken below.
const QString kCode = u"000123456"_s;
// The stamp handed to makeDataPackage; its 14-digit form is "20240229130509", which is why the
// member names db and wb below look like those of a real package.
const QDateTime kAt(QDate(2024, 2, 29), QTime(13, 5, 9));

// Each helper starts again from these bytes, so no case sees another case's changes.
struct Sources {
    QByteArray database;  // a sound package database
    QByteArray workbook;  // a sound data workbook
    // The sending home's folder; helpers append file names straight onto it, and every changed
    // copy is written there rather than in the receiving home.
    QString folder;
};

// A package database changed by `sql` (run on a keyed copy).
QByteArray changedDatabase(const Sources& s, const QString& sql, const QString& key) {
    // Every call reuses changed.db; the bytes are read back into memory at the end, so the next
    // call may overwrite the file.
    const QString path = s.folder + u"changed.db"_s;
    QFile::remove(path);
    {
        // The write sits in its own scope so the file is closed and complete before the connection
        // opens it.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(s.database);
    }
    {
        // Opened with the configured password, the one the sound package database is keyed with;
        // execScript lets one string carry several statements, as the DROP then CREATE cases do.
        db::Connection c(db::Settings{path, settings::glob().config.dbPassword});
        c.execScript(sql);
        // Only a key other than the configured one triggers a rekey; the "wrong key" case passes
        // "other", so the import, which uses the configured key, cannot read the copy.
        if (key != settings::glob().config.dbPassword)
            c.exec(u"PRAGMA rekey = '%1'"_s.arg(key));
    }
    // Read only after the connection's scope has closed it.
    return pkgtest::readFile(path);
}

// Built with the raw sqlite3 calls and no key, so the file is an unkeyed database holding only one
// table, unlike a package database.
QByteArray plainDatabase(const Sources& s) {
    const QString path = s.folder + u"plain.db"_s;
    QFile::remove(path);
    sqlite3* plain = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &plain);
    sqlite3_exec(plain, "CREATE TABLE tz_qiye (qyzzjgdm TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(plain);
    return pkgtest::readFile(path);
}

// Copies the sound workbook to changed.xlsx, lets `change` edit it in place, saves it and returns
// the saved bytes; the callback decides which defect the case carries.
QByteArray changedWorkbook(const Sources& s, const std::function<void(xlsx::Workbook&)>& change) {
    const QString path = s.folder + u"changed.xlsx"_s;
    QFile::remove(path);
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(s.workbook);
    }
    xlsx::Workbook book = xlsx::Workbook::open(path);
    change(book);
    book.save();
    return pkgtest::readFile(path);
}

// XORs each byte from offset 4196 up to 4495 with 0x5A, stopping early if the data is shorter; the
// first 4196 bytes are left as they were, so the damage lies past the start of the file.
QByteArray corruptedDatabase(const Sources& s) {
    QByteArray bytes = s.database;
    for (qsizetype i = 4096 + 100; i < 4096 + 400 && i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    return bytes;
}

}  // namespace

// Sound packages are made once in `from`; each hostile variant is then imported into `to`, and
// every check compares against baselines taken before the loop.
TEST(PackageRefusal, HostileAndBrokenPackagesChangeNothing) {
    Home from;
    // Every kind of value is planted so the sound packages carry rows in all tables and the
    // changed copies have something to break.
    extest::everyKindOfValue(kCode).plant(*from.c);
    Sources s;
    s.folder = from.path();
    {
        const QString zip = from.file(u"db.zip"_s);
        ASSERT_TRUE(exchange::makeDataPackage(*from.c, from.path(), exchange::Route::Database, zip, kAt).made);
        QTemporaryDir unpack;
        s.database = pkgtest::readFile(exchange::unpackArchive(zip, unpack.path()).first().path);
        const QString wzip = from.file(u"wb.zip"_s);
        ASSERT_TRUE(exchange::makeDataPackage(*from.c, from.path(), exchange::Route::Workbook, wzip, kAt).made);
        QTemporaryDir unpack2;
        s.workbook = pkgtest::readFile(exchange::unpackArchive(wzip, unpack2.path()).first().path);
    }
    // The key every import uses; changedDatabase keeps it too, so among the database cases only
    // "wrong key" is keyed differently.
    const QString key = settings::glob().config.dbPassword;
    const QByteArray photo = pkgtest::jpegBytes();
    // Member names match the stamp of kAt with the suffix of each route.
    const QString db = u"20240229130509.db"_s;
    const QString wb = u"20240229130509.xlsx"_s;

    // A case gives either members, written as a zip by the fixture, or raw bytes written as they
    // are; the loop tests whether `members` is set, so cases leaving it as {} fall back to `raw`.
    struct Case {
        const char* name;
        std::function<QList<Member>()> members;  // empty list: raw bytes below
        std::function<QByteArray()> raw;
        exchange::ArchiveLimits limits;
    };
    // The three cases using these limits go over them: one member of the photo plus 2000 bytes,
    // four members, and two members each of the photo plus 900 bytes.
    const exchange::ArchiveLimits small{1000, 1500, 3};
    // Column numbers the workbook cases write into; both must be found, that is positive, before
    // any lambda uses them.
    const int sjcr = extest::mappingRow(from, u"tz_cangfang"_s, u"sjcr"_s);
    const int kdbm = extest::mappingRow(from, u"tz_kudian"_s, u"kdbm"_s);
    ASSERT_GT(sjcr, 0);
    ASSERT_GT(kdbm, 0);
    // The lambdas capture by reference and run only inside the loop below, after `s`, `from` and
    // the column numbers are all set.
    const QList<Case> cases = {
        {"not a zip", {}, [] { return QByteArray("just text, no archive"); }, {}},
        {"truncated",
         {},
         [&] {
             // Half of the sound database package made above, so the archive ends mid-way.
             const QString zip = from.file(u"db.zip"_s);
             const QByteArray whole = pkgtest::readFile(zip);
             return whole.left(whole.size() / 2);
         },
         {}},
        {"empty", {}, [] { return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'); }, {}},
        {"parent folder",
         [&] {
             // A name climbing out of the extraction folder; the loop checks that no file "x"
             // appears in the receiving home's folder.
             return QList<Member>{{db, s.database}, {u"../x"_s, photo}};
         },
         {},
         {}},
        {"absolute",
         [&] {
             // An absolute member name; the loop checks that /abs was never created.
             return QList<Member>{{db, s.database}, {u"/abs"_s, photo}};
         },
         {},
         {}},
        {"drive",
         [&] {
             // A name carrying a drive prefix and a backslash.
             return QList<Member>{{db, s.database}, {u"C:\\x"_s, photo}};
         },
         {},
         {}},
        {"backslashes",
         [&] {
             // Backslashes used as separators to climb out and back.
             return QList<Member>{{db, s.database}, {u"a\\..\\b"_s, photo}};
         },
         {},
         {}},
        {"link",
         [&] {
             // The third Member field is set only in this case, named for a link; its contents are
             // a path outside the program folder.
             return QList<Member>{{db, s.database}, {u"110101_a.jpg"_s, "/etc/passwd", true}};
         },
         {},
         {}},
        {"duplicate names",
         [&] {
             // Two names that differ only in letter case.
             return QList<Member>{{db, s.database}, {u"110101_a.jpg"_s, photo}, {u"110101_A.JPG"_s, photo}};
         },
         {},
         {}},
        {"member over the cap",
         [&] {
             // One member larger than the member cap of `small`.
             return QList<Member>{{u"110101_a.jpg"_s, photo + QByteArray(2000, 'x')}};
         },
         {},
         small},
        {"too many members",
         [&] {
             // Four members against a limit of three.
             return QList<Member>{{u"110101_a.jpg"_s, photo},
                                  {u"110101_b.jpg"_s, photo},
                                  {u"110101_c.jpg"_s, photo},
                                  {u"110101_d.jpg"_s, photo}};
         },
         {},
         small},
        {"too many bytes in all",
         [&] {
             // Each member stays near the photo size plus 900 bytes, but the two together pass the
             // total in `small`.
             return QList<Member>{{u"110101_a.jpg"_s, photo + QByteArray(900, 'x')},
                                  {u"110101_b.jpg"_s, photo + QByteArray(900, 'x')}};
         },
         {},
         small},
        {"wrong key",
         [&] {
             // SELECT 1 leaves the copy as it was, so the only defect is the rekey to "other".
             return QList<Member>{{db, changedDatabase(s, u"SELECT 1"_s, u"other"_s)}};
         },
         {},
         {}},
        {"plain database",
         [&] {
             return QList<Member>{{db, plainDatabase(s)}};
         },
         {},
         {}},
        {"damaged database",
         [&] {
             // The sound database with a stretch of its bytes flipped.
             return QList<Member>{{db, corruptedDatabase(s)}};
         },
         {},
         {}},
        {"table missing",
         [&] {
             // The whole table is gone while the others stay sound.
             return QList<Member>{{db, changedDatabase(s, u"DROP TABLE tz_youguan"_s, key)}};
         },
         {},
         {}},
        {"column missing",
         [&] {
             // tz_aojian comes back without ajmc and without column types; the view and virtual
             // table cases below do list ajmc, so there the refusal cannot rest on a missing
             // column.
             return QList<Member>{
                 {db,
                  changedDatabase(
                      s, u"DROP TABLE tz_aojian; CREATE TABLE tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh, remark, xgsj)"_s,
                      key)}};
         },
         {},
         {}},
        {"view for a table",
         [&] {
             // A view with the same column names, ajbh standing in as ajmc, so only the kind of
             // object differs.
             return QList<Member>{{db, changedDatabase(s,
                                                       u"DROP TABLE tz_aojian; CREATE VIEW tz_aojian AS "
                                                       "SELECT qyzzjgdm, kdbm, cfbm, ajbh, ajbh AS ajmc, remark, xgsj "
                                                       "FROM tz_huowei"_s,
                                                       key)}};
         },
         {},
         {}},
        {"virtual table",
         [&] {
             // An fts4 virtual table with every column the view lists.
             return QList<Member>{{db, changedDatabase(s,
                                                       u"DROP TABLE tz_aojian; CREATE VIRTUAL TABLE tz_aojian USING "
                                                       "fts4(qyzzjgdm, kdbm, cfbm, ajbh, ajmc, remark, xgsj)"_s,
                                                       key)}};
         },
         {},
         {}},
        {"no enterprise",
         [&] {
             // The other tables keep their rows, so rows remain whose enterprise is missing.
             return QList<Member>{{db, changedDatabase(s, u"DELETE FROM tz_qiye"_s, key)}};
         },
         {},
         {}},
        {"workbook without enterprises",
         [&] {
             // Row 1 holds the headers, as the name case below reads them; clearing row 2 across
             // every used column empties the first data row.
             return QList<Member>{{wb, changedWorkbook(s, [](xlsx::Workbook& b) {
                                       xlsx::Worksheet& sheet = b.sheet(u"企业"_s);
                                       for (int c = 1; c <= sheet.lastUsedColumn(); ++c)
                                           sheet.clear(2, c);
                                   })}};
         },
         {},
         {}},
        {"infinite capacity",
         [&] {
             // SQLite reads 1e999 as infinity, so a stored real number is not finite.
             return QList<Member>{{db, changedDatabase(s, u"UPDATE tz_cangfang SET shjcr = 1e999"_s, key)}};
         },
         {},
         {}},
        {"name of a million characters",
         [&] {
             // SQLite's printf with %.*c repeats 'x' a million times, giving a name one million
             // characters long.
             return QList<Member>{
                 {db, changedDatabase(s, u"UPDATE tz_qiye SET qymc = printf('%.*c', 1000000, 'x')"_s, key)}};
         },
         {},
         {}},
        {"storage-area code of the wrong form",
         [&] {
             // A code with a semicolon in it.
             return QList<Member>{{db, changedDatabase(s, u"UPDATE tz_kudian SET kdbm = '1;'"_s, key)}};
         },
         {},
         {}},
        {"old database package",
         [&] {
             // A member with the .mdb suffix and a few bytes of text.
             return QList<Member>{{u"20240229130509.mdb"_s, QByteArray("Standard Jet DB")}};
         },
         {},
         {}},
        {"two data members",
         [&] {
             // Both a database and a workbook member in one package.
             return QList<Member>{{db, s.database}, {wb, s.workbook}};
         },
         {},
         {}},
        {"workbook sheet missing",
         [&] {
             // The sheet is removed by its index, found from the sheet itself.
             return QList<Member>{
                 {wb, changedWorkbook(s, [](xlsx::Workbook& b) { b.deleteSheet(b.indexOf(b.sheet(u"库区"_s))); })}};
         },
         {},
         {}},
        {"workbook non-number",
         [&] {
             // Text in the column found as sjcr, on the first data row.
             return QList<Member>{{wb, changedWorkbook(s, [sjcr](xlsx::Workbook& b) {
                                       b.sheet(u"仓房"_s).setText(2, sjcr, u"很多"_s);
                                   })}};
         },
         {},
         {}},
        {"workbook name too long",
         [&] {
             // The name column is found by its header in row 1 and given 200 characters.
             return QList<Member>{{wb, changedWorkbook(s, [](xlsx::Workbook& b) {
                                       xlsx::Worksheet& sheet = b.sheet(u"企业"_s);
                                       for (int c = 1; c <= sheet.lastUsedColumn(); ++c)
                                           if (sheet.text(1, c).contains(u"企业名称"_s))
                                               sheet.setText(2, c, QString(200, u'粮'));
                                   })}};
         },
         {},
         {}},
        {"workbook empty key",
         [&] {
             // The key column found as kdbm is blanked on the first data row.
             return QList<Member>{{wb, changedWorkbook(s, [kdbm](xlsx::Workbook& b) {
                                       b.sheet(u"库区"_s).setText(2, kdbm, QString());
                                   })}};
         },
         {},
         {}},
        {"photo not a JPEG",
         [&] {
             // Contents that start like a GIF, under a .jpg name.
             return QList<Member>{{db, s.database}, {u"110101_a.jpg"_s, "GIF89a"}};
         },
         {},
         {}},
        {"photo of no county",
         [&] {
             // A photo whose name prefix is a county code the cases expect to match no county.
             return QList<Member>{{db, s.database}, {u"999999_a.jpg"_s, photo}};
         },
         {},
         {}},
    };

    // The receiving home already stores kCode under another name and keeps one photo, so both a
    // changed row and a removed or replaced file would show.
    Home to;
    extest::everyKindOfValue(kCode, u"已有"_s).plant(*to.c);
    QDir().mkpath(to.file(u"upload/images/北京市"_s));
    QFile keep(to.file(u"upload/images/北京市/kept.jpg"_s));
    keep.open(QIODevice::WriteOnly);
    keep.write(photo);
    keep.close();
    // Baselines of rows, schema and every file below upload/, compared after each case.
    const QList<QVariantList> rows = extest::snapshot(*to.c);
    const QList<QVariantList> schema = pkgtest::schema(*to.c);
    const QMap<QString, QByteArray> images = pkgtest::filesBelow(to.file(u"upload"_s));

    // Every case writes to the same hostile.zip, removed first so nothing is left over from the
    // case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString zip = to.file(u"hostile.zip"_s);
        QFile::remove(zip);
        if (c.members) {
            pkgtest::writeZip(zip, c.members());
        } else {
            QFile f(zip);
            f.open(QIODevice::WriteOnly);
            f.write(c.raw());
        }
        exchange::ImportOptions options;
        // Most cases leave limits default-constructed; only the size cases pass `small`.
        options.limits = c.limits;
        const exchange::PackageOutcome o = exchange::importDataPackage(*to.c, to.path(), key, zip, options);
        EXPECT_TRUE(o.refused());
        EXPECT_FALSE(o.reason.isEmpty());
        // The command's line must read "<zip>: refused: " followed by the reason.
        EXPECT_TRUE(exchange::outcomeLine(o).startsWith(zip + u": refused: "_s))
            << exchange::outcomeLine(o).toStdString();
        EXPECT_EQ(extest::snapshot(*to.c), rows);
        EXPECT_EQ(pkgtest::schema(*to.c), schema);
        EXPECT_EQ(pkgtest::filesBelow(to.file(u"upload"_s)), images);
        // Hidden entries count too, so an extraction left behind in temp/ fails the case.
        EXPECT_TRUE(QDir(to.file(u"temp"_s)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        // Where "../x" would land if it were extracted and climbed out of its folder.
        EXPECT_FALSE(QFile::exists(to.path() + u"x"_s));
        EXPECT_FALSE(QFile::exists(u"/abs"_s));
    }
    // A picture package is held to the same rules.
    pkgtest::writeZip(to.file(u"pics.zip"_s), {{u"110101_a.jpg"_s, photo}, {u"../110101_b.jpg"_s, photo}});
    // A single "../" member is enough to refuse the whole picture package, the sound photo
    // included.
    EXPECT_TRUE(exchange::importPicturePackage(*to.c, to.path(), to.file(u"pics.zip"_s), {}).refused());
    EXPECT_EQ(pkgtest::filesBelow(to.file(u"upload"_s)), images);

    // A data package of photos alone imports nothing, but its photos are
    // filed under their county's folder, as a picture package's would be.
    const QString photosOnly = to.file(u"photos.zip"_s);
    // A data package with a photo and no data member.
    pkgtest::writeZip(photosOnly, {{u"110101_a.jpg"_s, photo}});
    const exchange::PackageOutcome o = exchange::importDataPackage(*to.c, to.path(), key, photosOnly, {});
    // Refused as having nothing to import, yet the photo count shows the photo was still handled.
    EXPECT_EQ(o.refusal, exchange::Refusal::NothingToImport);
    EXPECT_EQ(o.photos, 1);
    // The exact reason text a user sees for this refusal.
    EXPECT_EQ(exchange::outcomeLine(o), photosOnly + u": refused: 没有找到相应文件"_s);
    EXPECT_EQ(extest::snapshot(*to.c), rows);
    EXPECT_EQ(pkgtest::schema(*to.c), schema);
    // `filed` is a copy so the new file can be taken out of it.
    QMap<QString, QByteArray> filed = pkgtest::filesBelow(to.file(u"upload"_s));
    // Set difference of paths: the one file the import added.
    const QStringList added = QSet<QString>(filed.keyBegin(), filed.keyEnd())
                                  .subtract(QSet<QString>(images.keyBegin(), images.keyEnd()))
                                  .values();
    ASSERT_EQ(added.size(), 1);
    // Only the start and the end of the path are fixed; the folders between them are not checked
    // here.
    EXPECT_TRUE(added[0].startsWith(u"images/北京市/"_s) && added[0].endsWith(u"/110101_a.jpg"_s))
        << added[0].toStdString();
    // take() removes the added file, so what is left must equal the baseline exactly.
    EXPECT_EQ(filed.take(added[0]), photo);
    EXPECT_EQ(filed, images);
    // Even an import that filed a photo leaves temp/ empty.
    EXPECT_TRUE(QDir(to.file(u"temp"_s)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}
