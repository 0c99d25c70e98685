// The store against a small hierarchy of two enterprises: every table saved
// (insert and update) and deleted, with a photo placed, a photo that cannot be
// placed, and a photo file that another row names too; rows, totals and files
// are checked after each step.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "db/Connection.h"
#include "facilities/Store.h"
#include "support/TestHome.h"
#include "survey/Tables.h"

namespace {

using survey::Values;

const QString kA = QStringLiteral("000000001");
const QString kB = QStringLiteral("000000002");
const QString kCounty = QStringLiteral("upload/images/北京市/市辖区/东城区");
const QString kStoredCounty = QStringLiteral("upload\\images\\北京市\\市辖区\\东城区\\");

enum class Photo { None, Placed, NotPlaced, Shared };

class Store : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const QString& e : {kA, kB}) {
            write("tz_qiye", {{"qyzzjgdm", e}, {"qymc", e}});
            write("tz_kudian", {{"qyzzjgdm", e}, {"kdbm", "001"}, {"xzqhdm", "110101"}, {"kqh", 1}});
        }
        (void)store.save(warehouse(kA, "001", 1000));
        (void)store.save(tank(kA, "001", 300));
        jpeg_ = home.file(QStringLiteral("chosen.jpg"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(jpeg_, "JPEG"));
    }

    void write(const char* table, const Values& values) {
        (void)survey::writeRow(c, survey::table(QString::fromLatin1(table)), {values, {}});
    }
    static facilities::RowChange warehouse(const QString& e, const char* cf, double shjcr) {
        Values row{{"qyzzjgdm", e}, {"kdbm", "001"}, {"cfbm", cf}};
        row.insert({{"cfmc", "w"}, {"shjcr", shjcr}, {"jsjcw", 1}});
        return {"tz_cangfang", row, {}};
    }
    static facilities::RowChange tank(const QString& e, const char* yg, double shjgr) {
        return {"tz_youguan", {{"qyzzjgdm", e}, {"kdbm", "001"}, {"ygbm", yg}, {"ygmc", "t"}, {"shjgr", shjgr}}, {}};
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return c.scalar(sql, params); }
    int count(const char* table, const QString& e = kA) {
        return value(QStringLiteral("SELECT count(*) FROM %1 WHERE qyzzjgdm = ?").arg(QLatin1String(table)), {e})
            .toInt();
    }
    double total(const char* table, const char* column, const QString& e = kA) {
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE qyzzjgdm = ?")
                         .arg(QLatin1String(column), QLatin1String(table)),
                     {e})
            .toDouble();
    }
    QString file(const QString& name) { return home.file(kCounty + QLatin1Char('/') + name); }

    testsupport::TestHome home;
    db::Connection c;
    facilities::Store store{c, {home.path()}};
    QString jpeg_;
};

// Saving a warehouse or a tank, new or changed, with its photo placed, not
// placed, or not chosen: the row, the totals above it and the file.
TEST_F(Store, SavesWithTotalsAndPhotos) {
    struct Case {
        const char* what;
        bool isTank;
        const char* code;
        Photo photo;
        survey::Written written;
    };
    const Case cases[] = {
        {"new warehouse with photo", false, "002", Photo::Placed, survey::Written::Inserted},
        {"changed warehouse, photo cannot be placed", false, "001", Photo::NotPlaced, survey::Written::Updated},
        {"new tank without photo", true, "002", Photo::None, survey::Written::Inserted},
        {"changed tank with photo", true, "001", Photo::Placed, survey::Written::Updated},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const double before = k.isTank ? total("tz_kudian", "ygzcr") : total("tz_kudian", "cfzcr");
        const double stored = value(k.isTank ? "SELECT coalesce(sum(shjgr),0) FROM tz_youguan WHERE ygbm = ?"
                                             : "SELECT coalesce(sum(shjcr),0) FROM tz_cangfang WHERE cfbm = ?",
                                    {QString::fromLatin1(k.code)})
                                  .toDouble();
        facilities::RowChange change = k.isTank ? tank(kA, k.code, 50) : warehouse(kA, k.code, 50);
        const QString column = k.isTank ? QStringLiteral("ygzppath") : QStringLiteral("cfzppath");
        const QString name =
            QStringLiteral("110101_%1_001_%2%3.jpg").arg(kA, QLatin1String(k.code), k.isTank ? "_y" : "_f");
        if (k.photo != Photo::None)
            change.photos.append({column, jpeg_});
        if (k.photo == Photo::NotPlaced)
            QDir().mkpath(file(name));  // a folder where the photo should go
        const facilities::SaveResult r = store.save(change);

        EXPECT_EQ(r.written, k.written);
        const double expected = before - stored + 50;
        EXPECT_DOUBLE_EQ(k.isTank ? total("tz_kudian", "ygzcr") : total("tz_kudian", "cfzcr"), expected);
        EXPECT_DOUBLE_EQ(k.isTank ? total("tz_qiye", "ygzcr") : total("tz_qiye", "cfzcr"), expected);
        const QString path =
            value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(column, k.isTank ? "tz_youguan" : "tz_cangfang", k.isTank ? "ygbm" : "cfbm"),
                  {QString::fromLatin1(k.code)})
                .toString();
        switch (k.photo) {
            case Photo::Placed:
                EXPECT_EQ(path, kStoredCounty + name);
                EXPECT_EQ(r.photoPaths.value(column), path);
                EXPECT_TRUE(QFileInfo(file(name)).isFile());
                EXPECT_TRUE(r.unplaced.isEmpty());
                break;
            case Photo::NotPlaced:
                // The row is committed; the file that could not follow is named.
                EXPECT_EQ(path, kStoredCounty + name);
                EXPECT_EQ(r.unplaced, QStringList{file(name)});
                EXPECT_FALSE(QFileInfo::exists(file(name) + QStringLiteral(".new")));
                break;
            default:
                EXPECT_TRUE(path.isEmpty());
                EXPECT_TRUE(r.photoPaths.isEmpty());
        }
    }
    // A new warehouse came with its first bay and cargo position, a changed one did not get more.
    EXPECT_EQ(count("tz_aojian"), 2);
    EXPECT_EQ(count("tz_huowei"), 2);
}

// A save that fails writes nothing and places no photo.
TEST_F(Store, AFailedSaveLeavesRowsTotalsAndFilesAsTheyWere) {
    facilities::RowChange bad = warehouse(kA, "002", 50);
    bad.values.insert("shjcr", "12a");
    bad.photos.append({"cfzppath", jpeg_});
    EXPECT_THROW((void)store.save(bad), survey::BadValue);
    facilities::RowChange noCounty = tank(kB, "001", 5);
    c.exec("UPDATE tz_kudian SET xzqhdm = '999999' WHERE qyzzjgdm = ?", {kB});
    noCounty.photos.append({"ygzppath", jpeg_});
    EXPECT_THROW((void)store.save(noCounty), fields::PhotoError);
    EXPECT_EQ(count("tz_cangfang"), 1);
    EXPECT_EQ(count("tz_youguan", kB), 0);
    EXPECT_DOUBLE_EQ(total("tz_qiye", "cfzcr"), 1000);
    EXPECT_FALSE(QDir(home.file(kCounty)).exists() && !QDir(home.file(kCounty)).isEmpty());
}

// Deleting each kind of row takes what it owns along and refreshes the totals above.
TEST_F(Store, DeletesCascadeFromTheDescription) {
    struct Case {
        const char* table;
        Values key;
        QList<QPair<const char*, int>> left;  // rows of enterprise A left per table
    };
    const Case cases[] = {
        {"tz_huowei",
         {{"qyzzjgdm", kA}, {"kdbm", "001"}, {"cfbm", "001"}, {"ajbh", "001"}, {"hwbh", "01"}},
         {{"tz_aojian", 2}, {"tz_huowei", 1}}},
        {"tz_aojian",
         {{"qyzzjgdm", kA}, {"kdbm", "001"}, {"cfbm", "001"}, {"ajbh", "001"}},
         {{"tz_aojian", 1}, {"tz_huowei", 1}, {"tz_cangfang", 2}}},
        {"tz_cangfang", {{"qyzzjgdm", kA}, {"kdbm", "001"}, {"cfbm", "001"}}, {{"tz_cangfang", 1}, {"tz_youguan", 1}}},
        {"tz_youguan", {{"qyzzjgdm", kA}, {"kdbm", "001"}, {"ygbm", "001"}}, {{"tz_youguan", 0}, {"tz_kudian", 1}}},
        // The storage area takes warehouse 002 with its bay and cargo position along.
        {"tz_kudian",
         {{"qyzzjgdm", kA}, {"kdbm", "001"}},
         {{"tz_kudian", 0}, {"tz_cangfang", 0}, {"tz_huowei", 0}, {"tz_qiye", 1}}},
        {"tz_qiye", {{"qyzzjgdm", kA}}, {{"tz_qiye", 0}}},
    };
    (void)store.save(warehouse(kA, "002", 7));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.table);
        const facilities::DeleteResult r = store.remove(QString::fromLatin1(k.table), k.key);
        EXPECT_GT(r.rows, 0);
        for (const auto& [table, n] : k.left)
            EXPECT_EQ(count(table), n) << table;
    }
    EXPECT_EQ(count("tz_kudian", kB), 1);  // the other enterprise is untouched
}

TEST_F(Store, DeletingAWarehouseRefreshesTheTotalsAbove) {
    (void)store.save(warehouse(kA, "002", 7));
    EXPECT_DOUBLE_EQ(total("tz_qiye", "cfzcr"), 1007);
    (void)store.remove("tz_cangfang", {{"qyzzjgdm", kA}, {"kdbm", "001"}, {"cfbm", "001"}});
    EXPECT_DOUBLE_EQ(total("tz_kudian", "cfzcr"), 7);
    EXPECT_DOUBLE_EQ(total("tz_qiye", "cfzcr"), 7);
    EXPECT_EQ(total("tz_kudian", "jsjcw"), 1);
}

// A photo file goes with the last row that names it, and its emptied
// county folders go with it; one that another row names stays.
TEST_F(Store, APhotoFileGoesOnlyWithTheLastRowNamingIt) {
    facilities::RowChange withPhoto = tank(kA, "001", 300);
    withPhoto.photos.append({"ygzppath", jpeg_});
    const QString stored = store.save(withPhoto).photoPaths.value("ygzppath");
    const QString onDisk = home.file(QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/')));
    ASSERT_TRUE(QFileInfo(onDisk).isFile());
    // Enterprise B was started from a copy of A's folder and names A's photo.
    write("tz_youguan", {{"qyzzjgdm", kB}, {"kdbm", "001"}, {"ygbm", "001"}, {"ygzppath", stored}});

    EXPECT_TRUE(store.remove("tz_qiye", {{"qyzzjgdm", kB}}).unremoved.isEmpty());
    EXPECT_TRUE(QFileInfo(onDisk).isFile()) << "B's delete removed A's photo";

    write("tz_youguan",
          {{"qyzzjgdm", kB}, {"kdbm", "001"}, {"ygbm", "002"}, {"ygzppath", QString(stored).replace('\\', '/')}});
    (void)store.remove("tz_youguan", {{"qyzzjgdm", kA}, {"kdbm", "001"}, {"ygbm", "001"}});
    EXPECT_TRUE(QFileInfo(onDisk).isFile()) << "the same file named with the other separator";

    (void)store.remove("tz_youguan", {{"qyzzjgdm", kB}, {"kdbm", "001"}, {"ygbm", "002"}});
    EXPECT_FALSE(QFileInfo::exists(onDisk));
    EXPECT_FALSE(QDir(home.file("upload/images/北京市")).exists()) << "emptied county folders stay behind";
    EXPECT_TRUE(QDir(home.file("upload/images")).exists());
}

// A stored path that leads out of the photo folder names no file of ours.
TEST_F(Store, NothingOutsideThePhotoFolderIsRemoved) {
    QFile conf(home.file("conf.ini"));
    ASSERT_TRUE(conf.exists());
    write("tz_youguan",
          {{"qyzzjgdm", kB}, {"kdbm", "001"}, {"ygbm", "009"}, {"ygzppath", "upload\\images\\..\\..\\conf.ini"}});
    write("tz_cangfang", {{"qyzzjgdm", kB}, {"kdbm", "001"}, {"cfbm", "009"}, {"cfzppath", "conf.ini"}});
    (void)store.remove("tz_qiye", {{"qyzzjgdm", kB}});
    EXPECT_TRUE(conf.exists());
}

TEST_F(Store, ImportBatchRecomputesTotalsAndRollsBackUnlessCommitted) {
    c.exec("UPDATE tz_kudian SET cfzcr = 999 WHERE qyzzjgdm = ?", {kA});
    {
        facilities::ImportBatch dry(store);
        EXPECT_FALSE(dry.rowWriter(survey::table("tz_cangfang"), {"qyzzjgdm", "kdbm", "cfbm", "shjcr"}, {0, 1, 2})
                         .write({kA.toLower(), "001", "001", 10}));
    }
    EXPECT_DOUBLE_EQ(value("SELECT shjcr FROM tz_cangfang WHERE qyzzjgdm = ?", {kA}).toDouble(), 1000);
    facilities::ImportBatch batch(store);
    EXPECT_TRUE(batch.rowWriter(survey::table("tz_cangfang"), {"qyzzjgdm", "kdbm", "cfbm", "shjcr"}, {0, 1, 2})
                    .write({kA, "001", "005", 10}));
    const facilities::ImportResult r = batch.commit();
    EXPECT_TRUE(r.unfiled.isEmpty());
    EXPECT_DOUBLE_EQ(total("tz_kudian", "cfzcr"), 1010);
    EXPECT_DOUBLE_EQ(total("tz_qiye", "cfzcr"), 1010);
}

// A workbook's rows are inserted without a search when their enterprise had
// no rows of the table; what the key index would have matched must still be
// updated, never stored twice.
TEST_F(Store, ImportRowsMatchTheirKeysAsTheKeyColumnsCompareThem) {
    const QVariant null;
    struct Case {
        const char* name;
        QList<QVariantList> rows;  // qyzzjgdm, kdbm, cfbm, shjcr
        QList<bool> inserted;
        int stored;  // rows of the case's enterprise afterwards
    };
    const QString fresh = QStringLiteral("G00000009");
    const QList<Case> cases = {
        {"letters in either case", {{fresh, "001", "A01", 1}, {fresh.toLower(), "001", "a01", 2}}, {true, false}, 1},
        {"the same key twice", {{fresh, "001", "001", 1}, {fresh, "001", "001", 2}}, {true, false}, 1},
        {"a number, then its text", {{fresh, "001", 7, 1}, {fresh, "001", "7", 2}}, {true, false}, 1},
        {"a text, then its number", {{fresh, "001", "7", 1}, {fresh, "001", 7, 2}}, {true, false}, 1},
        {"NULL equals nothing", {{fresh, "001", null, 1}, {fresh, "001", null, 2}}, {true, true}, 2},
        {"only ASCII letters fold", {{fresh, "001", "仓Ａ", 1}, {fresh, "001", "仓ａ", 2}}, {true, true}, 2},
        {"a stored enterprise", {{kA.toLower(), "001", "001", 5}, {kA, "001", "002", 6}}, {false, true}, 2},
    };
    const QStringList columns{"qyzzjgdm", "kdbm", "cfbm", "shjcr"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        facilities::ImportBatch batch(store);  // rolled back at the end of the case
        // Two writers of one table in one batch see each other's rows.
        facilities::ImportBatch::RowWriter first = batch.rowWriter(survey::table("tz_cangfang"), columns, {0, 1, 2});
        facilities::ImportBatch::RowWriter second = batch.rowWriter(survey::table("tz_cangfang"), columns, {0, 1, 2});
        QList<bool> inserted;
        for (qsizetype i = 0; i < k.rows.size(); ++i)
            inserted << (i % 2 == 0 ? first : second).write(k.rows.at(i));
        EXPECT_EQ(inserted, k.inserted);
        const QString e = k.rows.first().first().toString();
        EXPECT_EQ(count("tz_cangfang", e), k.stored);
        EXPECT_DOUBLE_EQ(value("SELECT max(shjcr) FROM tz_cangfang WHERE qyzzjgdm = ?", {e}).toDouble(),
                         k.rows.last().last().toDouble());
    }
}

TEST_F(Store, ImportedPhotosFileUnderTheirFolderOrAreNamed) {
    const facilities::ImportResult r =
        store.filePhotos({{jpeg_, "110101_000000001_001_n.jpg", kStoredCounty},
                          {jpeg_, "../escape.jpg", kStoredCounty},
                          {home.file("missing.jpg"), "110101_000000001_001_p.jpg", kStoredCounty}});
    EXPECT_EQ(r.photosFiled, 1);
    EXPECT_EQ(r.unfiled, (QStringList{"../escape.jpg", "110101_000000001_001_p.jpg"}));
    EXPECT_TRUE(QFileInfo(file("110101_000000001_001_n.jpg")).isFile());
}

}  // namespace
