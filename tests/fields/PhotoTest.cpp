/*
 * Tests the photo helpers in fields: reading a GPS position from a photo's EXIF, falling back to
 * an external exiv2 program, formatting degrees within latitude and longitude ranges, the size
 * limit, resizing for storage, and where a stored photo is filed and named. Each Photo test
 * derives from PhotoTest, which clears the remembered coordinates and points exiv2 at a path that
 * does not exist. A position therefore comes only from the photo unless a test installs a program.
 * standInTool writes a shell script that records its arguments and prints fixed output, so tests
 * can check both the command line and the parsing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "PhotoFixtures.h"
#include "db/Connection.h"
#include "fields/Photo.h"
#include "settings/Glob.h"
#include "support/TestHome.h"
#include "widgets/PhotoPicker.h"

namespace {

using namespace photofixtures;
using fields::Axis;
using fields::CoordinateMode;
using fields::PhotoLocation;

// A stand-in for the exiv2 tool that prints `output` and records its
// arguments next to itself.
QString standInTool(const QTemporaryDir& dir, const QByteArray& output, const QByteArray& extra = {}) {
    // The script is named exiv2 in the test folder. It writes each argument on its own line into
    // args beside itself, runs extra, and prints output through a quoted here-document so the
    // shell expands nothing in it.
    const QString path = dir.filePath(QStringLiteral("exiv2"));
    QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n" + extra;
    script += "cat <<'EOF'\n" + output + "EOF\n";
    writeFile(path, script);
    // Only the owner may read, write and run the script; without the execute bit it could not be
    // started.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// 30/1 30/1 0/1 is 30 + 30/60 = 30.5, and 120/1 15/1 36/1 is 120 + 15/60 + 36/3600 = 120.26.
const QByteArray kToolOutput =
    "Exif.GPSInfo.GPSLatitudeRef                   N\n"
    "Exif.GPSInfo.GPSLatitude                      30/1 30/1 0/1\n"
    "Exif.GPSInfo.GPSLongitudeRef                  E\n"
    "Exif.GPSInfo.GPSLongitude                     120/1 15/1 36/1\n";

class Photo : public PhotoTest {};

TEST_F(Photo, ExifPositionInBothModes) {
    for (const bool intel : {true, false}) {
        const QString path =
            photo(QStringLiteral("gps.jpg"), exifFirst(jpeg(64, 48), gpsApp1(kLatitude, kLongitude, intel)));
        // kLatitude gives 39 + 54/60 + 20/3600 = 39.905555…, which rounds to 39.9056 or 39.905556.
        // kLongitude gives 116 + 23/60 + 49.94/3600 = 116.397205…, which rounds to 116.3972 or
        // 116.397206.
        const PhotoLocation four = fields::readLocation(path, CoordinateMode::FourDecimals, QString());
        EXPECT_EQ(four.source, PhotoLocation::Source::Exif);
        EXPECT_EQ(four.latitude, QStringLiteral("39.9056"));
        EXPECT_EQ(four.longitude, QStringLiteral("116.3972"));
        const PhotoLocation six = fields::readLocation(path, CoordinateMode::SixDecimals, QString());
        EXPECT_EQ(six.latitude, QStringLiteral("39.905556"));
        EXPECT_EQ(six.longitude, QStringLiteral("116.397206"));
    }
}

TEST_F(Photo, LatitudeWithoutLongitudeChangesNothing) {
    // The tool would know a position, but a readable EXIF block is the answer.
    fields::Exiv2::setProgram(standInTool(dir_, kToolOutput));
    const QString path = photo(QStringLiteral("lat.jpg"), exifFirst(jpeg(32, 32), gpsApp1(kLatitude, {})));
    // A latitude without a longitude yields no position, and because the EXIF was readable the
    // configured program is not consulted.
    const PhotoLocation location = fields::readLocation(path, CoordinateMode::SixDecimals, QString());
    EXPECT_EQ(location.source, PhotoLocation::Source::None);
    EXPECT_FALSE(location.latitude);
    EXPECT_FALSE(location.longitude);
    QLineEdit lat(QStringLiteral("keep1"));
    QLineEdit lon(QStringLiteral("keep2"));
    // An empty location leaves both edits with the text they already had.
    widgets::applyLocation(location, &lat, &lon);
    EXPECT_EQ(lat.text(), QStringLiteral("keep1"));
    EXPECT_EQ(lon.text(), QStringLiteral("keep2"));
}

TEST_F(Photo, RangesExcludeTheirBounds) {
    // Six-decimal mode returns this remembered pair for an out-of-range value, while four-decimal
    // mode returns empty text.
    fields::rememberedCoordinates() = {QStringLiteral("40.000001"), QStringLiteral("110.000001")};
    const struct {
        double degrees;
        Axis axis;
        const char* four;
        const char* six;
    } cases[] = {
        {53.55, Axis::Latitude, "", "40.000001"},
        {3.85, Axis::Latitude, "", "40.000001"},
        {53.5499, Axis::Latitude, "53.5499", "53.549900"},
        {3.8501, Axis::Latitude, "3.8501", "3.850100"},
        {-39.9, Axis::Latitude, "", "40.000001"},
        {73.55, Axis::Longitude, "", "110.000001"},
        {135.08, Axis::Longitude, "", "110.000001"},
        {73.5501, Axis::Longitude, "73.5501", "73.550100"},
        {135.0799, Axis::Longitude, "135.0799", "135.079900"},
        {39.9, Axis::Longitude, "", "110.000001"},
    };
    // Both bounds are excluded: latitude must lie strictly between 3.85 and 53.55 and longitude
    // strictly between 73.55 and 135.08. So 53.55 is refused and 53.5499 is kept.
    for (const auto& c : cases) {
        EXPECT_EQ(fields::degreesText(c.degrees, CoordinateMode::FourDecimals, c.axis), QString::fromUtf8(c.four))
            << c.degrees;
        EXPECT_EQ(fields::degreesText(c.degrees, CoordinateMode::SixDecimals, c.axis), QString::fromUtf8(c.six))
            << c.degrees;
    }
    // The bound reached through a photo's rationals.
    const QString path =
        photo(QStringLiteral("edge.jpg"),
              exifFirst(jpeg(32, 32), gpsApp1({{5355, 100}, {0, 1}, {0, 1}}, {{7355, 100}, {0, 1}, {0, 1}})));
    // 5355/100 and 7355/100 land exactly on the latitude bound 53.55 and the longitude bound
    // 73.55, and are refused the same way.
    const PhotoLocation four = fields::readLocation(path, CoordinateMode::FourDecimals, QString());
    EXPECT_EQ(four.latitude, QString());
    EXPECT_EQ(four.longitude, QString());
    const PhotoLocation six = fields::readLocation(path, CoordinateMode::SixDecimals, QString());
    EXPECT_EQ(six.latitude, QStringLiteral("40.000001"));
    EXPECT_EQ(six.longitude, QStringLiteral("110.000001"));
}

TEST_F(Photo, DecimalDegreesAndPieces) {
    // Pieces add as d + m/60 + s/3600. Each piece must be a numerator/denominator pair with a
    // nonzero denominator, and two pieces are not enough.
    EXPECT_DOUBLE_EQ(fields::decimalDegrees({"39/1", "54/1", "2000/100"}), 39.0 + 54.0 / 60 + 20.0 / 3600);
    EXPECT_DOUBLE_EQ(fields::decimalDegrees({"-39/1", "0/1", "0/1"}), -39.0);
    EXPECT_THROW(fields::decimalDegrees({"39/0", "54/1", "0/1"}), fields::PhotoError);
    EXPECT_THROW(fields::decimalDegrees({"39", "54/1", "0/1"}), fields::PhotoError);
    EXPECT_THROW(fields::decimalDegrees({"39/1", "54/1"}), fields::PhotoError);
    // A run of separators gives no empty pieces and a leading separator is dropped, but a trailing
    // one leaves an empty last piece. An empty string gives one empty piece.
    EXPECT_EQ(fields::splitPieces(QStringLiteral("a  b c"), ' '), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(fields::splitPieces(QStringLiteral(" a b "), ' '), (QStringList{"a", "b", ""}));
    EXPECT_EQ(fields::splitPieces(QString(), ' '), (QStringList{""}));
}

TEST_F(Photo, SecondSourceWhenExifCannotBeRead) {
    // The EXIF follows the JFIF APP0 segment, which the built-in reader refuses, so only the
    // external program can find this position.
    const QByteArray jfifFirst = exifAfterJfif(jpeg(64, 48), gpsApp1(kLatitude, kLongitude));
    const QString path = photo(QStringLiteral("jfif first.jpg"), jfifFirst);

    // No tool: no position and no error.
    PhotoLocation none = fields::readLocation(path, CoordinateMode::SixDecimals, QString());
    EXPECT_EQ(none.source, PhotoLocation::Source::None);
    EXPECT_FALSE(none.latitude);

    // A stand-in: started directly with the argument list, output parsed.
    fields::Exiv2::setProgram(standInTool(dir_, kToolOutput));
    const PhotoLocation tool = fields::readLocation(path, CoordinateMode::FourDecimals, QString());
    EXPECT_EQ(tool.source, PhotoLocation::Source::Tool);
    EXPECT_EQ(tool.latitude, QStringLiteral("30.5000"));
    EXPECT_EQ(tool.longitude, QStringLiteral("120.2600"));
    QFile args(dir_.filePath(QStringLiteral("args")));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The file name contains a space, yet the path arrives as a single argument after -g
    // GPSLatitude -g GPSLongitude -P kv, so no shell splits the command line.
    EXPECT_EQ(QString::fromUtf8(args.readAll()),
              QStringLiteral("-g\nGPSLatitude\n-g\nGPSLongitude\n-P\nkv\n") + path + QStringLiteral("\n"));
}

TEST_F(Photo, SecondSourceOutputsThatGiveLittleOrNothing) {
    const QString path = photo(QStringLiteral("plain.jpg"), jpeg(32, 32));
    const struct {
        const char* name;
        QByteArray output;
        QByteArray extra;
        std::optional<QString> latitude;
        std::optional<QString> longitude;
    } cases[] = {
        {"no position", "", "", std::nullopt, std::nullopt},
        {"without reference tags",
         "Exif.GPSInfo.GPSLatitude 30/1 30/1 0/1\nExif.GPSInfo.GPSLongitude 120/1 15/1 36/1\n", "",
         QStringLiteral("30.500000"), QStringLiteral("120.260000")},
        {"latitude only", "Exif.GPSInfo.GPSLatitude 30/1 30/1 0/1\n", "", QStringLiteral("30.500000"), std::nullopt},
        {"zero denominator", "Exif.GPSInfo.GPSLatitude 30/0 30/1 0/1\nExif.GPSInfo.GPSLongitude 120/1 15/1 36/1\n", "",
         std::nullopt, std::nullopt},
        {"short line", "Exif.GPSInfo.GPSLatitude 30/1\n", "", std::nullopt, std::nullopt},
        {"Windows line ends",
         "Exif.GPSInfo.GPSLatitude  30/1 30/1 0/1\r\nExif.GPSInfo.GPSLongitude 120/1 15/1 36/1\r\n", "",
         QStringLiteral("30.500000"), QStringLiteral("120.260000")},
        {"out of time", kToolOutput, "sleep 5\n", std::nullopt, std::nullopt},
    };
    // 300 ms is shorter than the sleep 5 in the last case, which therefore gives no position;
    // TearDown restores 10000.
    fields::Exiv2::setTimeoutMs(300);
    for (const auto& c : cases) {
        fields::Exiv2::setProgram(standInTool(dir_, c.output, c.extra));
        // A line that fails to parse, such as a zero latitude denominator, loses both values,
        // while a missing line loses only its own axis. Reference tags are not required, and CRLF
        // line ends and doubled spaces are accepted.
        const PhotoLocation location = fields::readLocation(path, CoordinateMode::SixDecimals, QString());
        EXPECT_EQ(location.latitude, c.latitude) << c.name;
        EXPECT_EQ(location.longitude, c.longitude) << c.name;
    }
}

TEST_F(Photo, RealExiv2ReadsAJfifFirstPhoto) {
    fields::Exiv2::setProgram(QString());
    // With no program set, an empty result from program() means no exiv2 was found, and the test
    // is skipped.
    if (fields::Exiv2::program(QString()).isEmpty())
        GTEST_SKIP() << "exiv2 is not installed";
    const QString path =
        photo(QStringLiteral("-jfif.jpg"), exifAfterJfif(jpeg(64, 48), gpsApp1(kLatitude, kLongitude, false)));
    const PhotoLocation location = fields::readLocation(path, CoordinateMode::SixDecimals, QString());
    EXPECT_EQ(location.source, PhotoLocation::Source::Tool);
    EXPECT_EQ(location.latitude, QStringLiteral("39.905556"));
    EXPECT_EQ(location.longitude, QStringLiteral("116.397206"));
}

TEST_F(Photo, SizeCheckAgainstTheLimit) {
    const QString exact = photo(QStringLiteral("exact.jpg"), QByteArray(5 * 1024 * 1024, 'x'));
    const QString over = photo(QStringLiteral("over.jpg"), QByteArray(5 * 1024 * 1024 + 1, 'x'));
    const QString empty = photo(QStringLiteral("empty.jpg"), QByteArray());
    // The limit counts megabytes of 1024 × 1024 bytes: exactly 5 MB passes and one byte more does
    // not. An empty file passes, while a missing file or a folder is unreadable.
    EXPECT_EQ(fields::checkPhotoSize(exact, 5), fields::SizeCheck::Accepted);
    EXPECT_EQ(fields::checkPhotoSize(over, 5), fields::SizeCheck::TooLarge);
    EXPECT_EQ(fields::checkPhotoSize(empty, 5), fields::SizeCheck::Accepted);
    EXPECT_EQ(fields::checkPhotoSize(dir_.filePath(QStringLiteral("none.jpg")), 5), fields::SizeCheck::Unreadable);
    EXPECT_EQ(fields::checkPhotoSize(dir_.path(), 5), fields::SizeCheck::Unreadable);
}

TEST_F(Photo, StoredSizes) {
    const struct {
        QSize from;
        QSize to;
    } cases[] = {
        {{4000, 3000}, {1024, 768}}, {{3000, 4000}, {768, 1024}}, {{500, 500}, {1024, 1024}},
        {{1000, 333}, {1024, 341}},  {{2048, 1023}, {1024, 512}}, {{2048, 1021}, {1024, 510}},
        {{20000, 1}, {1024, 1}},
    };
    // The longer side becomes 1024 and the shorter side is scaled and rounded, with ties going to
    // the even number: 2048×1023 gives 511.5 → 512, 2048×1021 gives 510.5 → 510, and 1000×333
    // gives 340.99 → 341. Smaller photos are enlarged, and a side never drops below 1 (20000×1 →
    // 1024×1).
    for (const auto& c : cases)
        EXPECT_EQ(fields::storedPhotoSize(c.from, 1024), c.to) << c.from.width() << "x" << c.from.height();
    // The actual files, decoded again.
    for (const auto& c : {cases[0], cases[1], cases[2], cases[3]}) {
        const QString in = photo(QStringLiteral("in.jpg"), jpeg(c.from.width(), c.from.height()));
        const QString out = dir_.filePath(QStringLiteral("out.jpg"));
        fields::resizePhoto(in, out, 1024, 50);
        EXPECT_EQ(QImageReader(out).size(), c.to);
    }
}

TEST_F(Photo, ResizeRefusesWhatIsNotAJpeg) {
    const QString out = dir_.filePath(QStringLiteral("out.jpg"));
    const QString png = dir_.filePath(QStringLiteral("picture.jpg"));
    picture(40, 30).save(png, "PNG");
    // PNG bytes under a .jpg name are refused, as are a missing file and a JPEG cut after 200
    // bytes, and none of them leaves an output file.
    EXPECT_THROW(fields::resizePhoto(png, out, 1024, 50), fields::PhotoError);
    EXPECT_THROW(fields::resizePhoto(dir_.filePath(QStringLiteral("none.jpg")), out, 1024, 50), fields::PhotoError);
    const QString cut = photo(QStringLiteral("cut.jpg"), jpeg(400, 300).left(200));
    EXPECT_THROW(fields::resizePhoto(cut, out, 1024, 50), fields::PhotoError);
    EXPECT_FALSE(QFile::exists(out));
}

// Where a photo is filed and under which name; the store files it there.
TEST_F(Photo, FolderAndNamesOfStoredPhotos) {
    testsupport::TestHome home;
    db::Connection db;
    // The region code is looked up in the database and its names form a backslash-separated folder
    // ending in a backslash; an unknown code throws.
    EXPECT_EQ(fields::photoFolder(db, QStringLiteral("110101")),
              QStringLiteral("upload\\images\\北京市\\市辖区\\东城区\\"));
    EXPECT_THROW(fields::photoFolder(db, QStringLiteral("999999")), fields::PhotoError);
    const fields::PhotoOwner warehouse{QStringLiteral("110101"), QStringLiteral("123456789"), QStringLiteral("001"),
                                       QStringLiteral(" 002 ")};
    // Parts are trimmed (" 002 " becomes 002) and joined by underscores, and the slot adds f, y or
    // n; the entrance slot leaves out the last part.
    EXPECT_EQ(fields::photoFileName(warehouse, fields::kWarehouseSlot),
              QStringLiteral("110101_123456789_001_002_f.jpg"));
    EXPECT_EQ(fields::photoFileName(warehouse, fields::kTankSlot), QStringLiteral("110101_123456789_001_002_y.jpg"));
    EXPECT_EQ(fields::photoFileName(warehouse, fields::kEntranceSlot), QStringLiteral("110101_123456789_001_n.jpg"));
    // A typed number that would leave the photo folder.
    fields::PhotoOwner escaping = warehouse;
    escaping.part = QStringLiteral("../../../x");
    // A part containing ../ would leave the photo folder, so the name is refused.
    EXPECT_THROW(fields::photoFileName(escaping, fields::kTankSlot), fields::PhotoError);
}

}  // namespace

namespace {

// Stored paths come back in imported packages; only those below the photo
// folder name a file.
TEST(StoredPhotoFile, OnlyPathsBelowThePhotoFolder) {
    testsupport::TestHome home;
    // A stored backslash path resolves below programFolder as the same path with forward slashes.
    EXPECT_EQ(fields::storedPhotoFile(settings::glob().programFolder,
                                      QStringLiteral("upload\\images\\北京市\\市辖区\\东城区\\a_n.jpg")),
              home.file(QStringLiteral("upload/images/北京市/市辖区/东城区/a_n.jpg")));
    // Parent-directory steps, absolute paths, files outside upload\images and an empty path all
    // yield an empty string.
    for (const char* bad : {"upload\\images\\..\\..\\ccdata.db", "..\\ccdata.db", "/etc/passwd", "ccdata.db",
                            "upload/images/x/../../../conf.ini", ""})
        EXPECT_EQ(fields::storedPhotoFile(settings::glob().programFolder, QString::fromUtf8(bad)), QString()) << bad;
}

}  // namespace
