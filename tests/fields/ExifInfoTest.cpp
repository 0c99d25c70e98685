/*
 * Feeds hand-built JPEG bytes from PhotoFixtures to TExifInfo and checks what it parses: the byte
 * order, the APP1 and TIFF header positions, entries per directory, each TIFF field type, GPS
 * rationals and the thumbnail directory. readBytes wraps the bytes in a read-only QBuffer, so
 * every case goes through readFrom and comes back as an error code, where 0 means success. Broken
 * inputs are made by patching fixed offsets in a valid block, so those offsets depend on the
 * layout Tiff::build writes. The last test covers the file-name path, an OnError handler that can
 * silence errors, and OnUpdate.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include "fields/ExifInfo.h"
#include "PhotoFixtures.h"

namespace {

using namespace photofixtures;
using fields::EExifError;
using fields::TExifInfo;
using fields::TExifRational;

// Reads bytes as the reader reads a file; the error code, or 0.
int readBytes(TExifInfo& reader, QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        reader.readFrom(buffer);
    } catch (const EExifError& e) {
        return e.code();
    }
    return 0;
}

TEST(ExifInfo, ReadsGpsRationalsInBothByteOrders) {
    for (const bool intel : {true, false}) {
        SCOPED_TRACE(intel ? "Intel" : "Motorola");
        TExifInfo reader;
        int updates = 0;
        reader.OnUpdate = [&] { ++updates; };
        ASSERT_EQ(readBytes(reader, exifFirst(jpeg(64, 48), gpsApp1(kLatitude, kLongitude, intel))), 0);
        EXPECT_EQ(reader.Order(), intel ? TExifInfo::Intel : TExifInfo::Motorola);
        // The positions follow from the layout: SOI takes 2 bytes, so APP1 starts at 2, and its
        // marker (2), length (2) and "Exif\0\0" (6) put the TIFF header at 2+2+2+6 = 12.
        EXPECT_EQ(reader.App1Position(), 2);
        EXPECT_EQ(reader.TiffHeaderPosition(), 12);
        // One successful read fires OnUpdate exactly once.
        EXPECT_EQ(updates, 1);
        EXPECT_TRUE(reader.hasEntry(2, fields::DirGps));
        EXPECT_TRUE(reader.hasEntry(4, fields::DirGps));
        // Tags are kept per directory, so tag 2 of the GPS directory is not found in IFD0.
        EXPECT_FALSE(reader.hasEntry(2, fields::DirMain));
        EXPECT_EQ(reader.GPSLatitude(0), TExifRational(39, 1));
        EXPECT_EQ(reader.GPSLatitude(2), TExifRational(2000, 100));
        EXPECT_EQ(TExifInfo::RationalText(reader.GPSLongitude(1)), QStringLiteral("23/1"));
        const fields::TEntryItem* make = reader.Entries.find(0x010F, fields::DirMain);
        ASSERT_NE(make, nullptr);
        // ASCII values keep their terminating zero, so the 19-character text compares as 20 bytes.
        EXPECT_EQ(std::get<QByteArray>(make->Values.at(0)), QByteArray("Skelvar test camera", 20));
    }
}

TEST(ExifInfo, ReadsEveryFieldTypeAndTheThumbnailDirectory) {
    // Motorola order: every multi-byte value below is big-endian, including the hand-written FLOAT
    // and DOUBLE bytes.
    Tiff t(false);
    const QList<Entry> ifd0 = {
        {0x0100, 1, 3, QByteArray("\x01\x02\xFF", 3)},                       // BYTE
        {0x0101, 3, 2, t.u16(640) + t.u16(480)},                             // SHORT
        {0x0102, 4, 1, t.u32(4000000000u)},                                  // LONG
        {0x0103, 6, 2, QByteArray("\xFF\x05", 2)},                           // SBYTE
        {0x0104, 7, 5, QByteArray("\0a\1b\2", 5)},                           // UNDEFINED
        {0x0105, 8, 1, t.u16(0xFFFE)},                                       // SSHORT
        {0x0106, 9, 1, t.u32(quint32(-70000))},                              // SLONG
        {0x0107, 10, 1, t.u32(quint32(-3)) + t.u32(4)},                      // SRATIONAL
        {0x0108, 11, 1, QByteArray("\x3F\xC0\x00\x00", 4)},                  // FLOAT 1.5
        {0x0109, 12, 1, QByteArray("\xC0\x04\x00\x00\x00\x00\x00\x00", 8)},  // DOUBLE -2.5
        {0x010A, 99, 7, t.u32(0)},                                           // unknown type
    };
    const QList<Entry> ifd1 = {t.longValue(0x0201, 1234)};
    TExifInfo reader;
    // The third argument to build adds an IFD1, which the reader files under Thumbnails rather
    // than under Entries.
    ASSERT_EQ(readBytes(reader, exifFirst(jpeg(16, 16), app1(t.build(ifd0, {}, ifd1)))), 0);
    auto values = [&](quint16 tag) { return reader.Entries.find(tag, fields::DirMain)->Values; };
    // BYTE is unsigned, so 0xFF reads as 255, while the same byte as SBYTE at 0x0103 reads as -1.
    EXPECT_EQ(values(0x0100), (std::vector<fields::ExifValue>{qint64(1), qint64(2), qint64(255)}));
    EXPECT_EQ(values(0x0101), (std::vector<fields::ExifValue>{qint64(640), qint64(480)}));
    EXPECT_EQ(values(0x0102), (std::vector<fields::ExifValue>{qint64(4000000000u)}));
    EXPECT_EQ(values(0x0103), (std::vector<fields::ExifValue>{qint64(-1), qint64(5)}));
    EXPECT_EQ(values(0x0104), (std::vector<fields::ExifValue>{QByteArray("\0a\1b\2", 5)}));
    EXPECT_EQ(values(0x0105), (std::vector<fields::ExifValue>{qint64(-2)}));
    EXPECT_EQ(values(0x0106), (std::vector<fields::ExifValue>{qint64(-70000)}));
    EXPECT_EQ(values(0x0107), (std::vector<fields::ExifValue>{TExifRational(-3, 4)}));
    EXPECT_EQ(values(0x0108), (std::vector<fields::ExifValue>{1.5}));
    EXPECT_EQ(values(0x0109), (std::vector<fields::ExifValue>{-2.5}));
    // An unknown type code keeps the entry but gives it no values.
    EXPECT_TRUE(values(0x010A).empty());
    // The 8-byte DOUBLE does not fit the 4-byte value field and is stored out of line, so its
    // ValueOffset is set; the 4-byte FLOAT sits inside the entry and keeps 0.
    EXPECT_EQ(reader.Entries.find(0x0109, fields::DirMain)->ValueOffset != 0, true);
    EXPECT_EQ(reader.Entries.find(0x0108, fields::DirMain)->ValueOffset, 0u);
    ASSERT_EQ(reader.Thumbnails.Count(), 1);
    EXPECT_EQ(reader.Thumbnails[0].Tag, 0x0201);
    EXPECT_EQ(reader.Thumbnails[0].Values.at(0), fields::ExifValue(qint64(1234)));
}

TEST(ExifInfo, RationalTextCarriesOneSign) {
    EXPECT_EQ(TExifRational(39, 1).text(), QStringLiteral("39/1"));
    EXPECT_EQ(TExifRational(-3, 4).text(), QStringLiteral("-3/4"));
    // A negative denominator moves the sign to the front, and two negatives cancel.
    EXPECT_EQ(TExifRational(3, -4).text(), QStringLiteral("-3/4"));
    EXPECT_EQ(TExifRational(-3, -4).text(), QStringLiteral("3/4"));
    // The smallest 32-bit numerator still prints with a single minus sign.
    EXPECT_EQ(TExifRational(INT32_MIN, 1).text(), QStringLiteral("-2147483648/1"));
}

// Hostile and broken files end in an error code, never in a crash.
TEST(ExifInfo, RefusesBrokenFilesWithTheirCodes) {
    const QByteArray photo = jpeg(16, 16);
    const QByteArray good = exifFirst(photo, gpsApp1(kLatitude, kLongitude));
    Tiff t(true);
    // IFD0 whose GPS pointer leads back to IFD0 itself.
    QByteArray loop = good;
    {
        // 34853 is the EXIF GPS directory pointer; aiming it at offset 8, where IFD0 starts, makes
        // the GPS directory IFD0 again.
        QList<Entry> ifd0 = {t.longValue(34853, 8)};
        loop = exifFirst(photo, app1(t.build(ifd0, {})));
    }
    // IFD1 pointing at IFD0.
    QByteArray thumbLoop = exifFirst(photo, app1(t.build({t.ascii(0x010F, "x")}, {})));
    // Offset 34 is IFD0's next-directory pointer: TIFF header at 12, IFD0 8 bytes later, then a
    // 2-byte count and one 12-byte entry. Writing 8 there names IFD0 as IFD1.
    thumbLoop.replace(12 + 8 + 2 + 12, 4, t.u32(8));
    // A rational value far outside the file, and one with a huge count.
    QByteArray outside = good;
    QByteArray huge = good;
    {
        const QList<Entry> ifd0 = {{0x0100, 5, 1, t.u32(0)}};
        outside = exifFirst(photo, app1(t.build(ifd0, {})));
        // Offset 30 is the value field of IFD0's only entry (the entry starts at 22, then tag,
        // type and count). One RATIONAL needs 8 bytes, so this field is an offset, here moved far
        // past the end of the file.
        outside.replace(12 + 8 + 2 + 8, 4, t.u32(0x7FFFFFF0));
        // A BYTE count of 0xFFFFFFFF asks for about four billion bytes starting at offset 16.
        const QList<Entry> ifd0b = {{0x0100, 1, 0xFFFFFFFF, t.u32(16)}};
        huge = exifFirst(photo, app1(t.build(ifd0b, {})));
    }
    // A directory claiming 65535 entries in a small file.
    QByteArray manyEntries = good;
    // Offset 20 is IFD0's entry count, which comes right after the 8-byte TIFF header.
    manyEntries.replace(12 + 8, 2, t.u16(0xFFFF));

    // Each case pairs an input with the code it must end in. A valid block placed after a JFIF
    // segment counts as not EXIF, just like empty or non-JPEG bytes.
    const struct {
        const char* name;
        QByteArray bytes;
        int code;
    } cases[] = {
        {"empty", QByteArray(), fields::ExifNotExif},
        {"three bytes", QByteArray("\xFF\xD8\xFF", 3), fields::ExifNotExif},
        {"JFIF first", exifAfterJfif(photo, gpsApp1(kLatitude, kLongitude)), fields::ExifNotExif},
        {"not a JPEG", QByteArray("GIF89a....................."), fields::ExifNotExif},
        {"APP1 without a header", QByteArray("\xFF\xD8\xFF\xE1\x00\x08Ex", 8), fields::ExifInvalidStream},
        {"cut inside IFD0", good.left(12 + 8 + 10), fields::ExifInvalidStream},
        {"cut inside the GPS values", good.left(good.indexOf("N\0", 12) + 40), fields::ExifInvalidStream},
        {"GPS pointer loops to IFD0", loop, fields::ExifInvalidStream},
        {"IFD1 is IFD0", thumbLoop, fields::ExifInvalidStream},
        {"value outside the file", outside, fields::ExifInvalidStream},
        {"four billion bytes", huge, fields::ExifInvalidStream},
        {"65535 entries", manyEntries, fields::ExifInvalidStream},
    };
    for (const auto& c : cases) {
        TExifInfo reader;
        // A fresh reader for each case, so nothing left from one input affects the next.
        EXPECT_EQ(readBytes(reader, c.bytes), c.code) << c.name;
    }
}

TEST(ExifInfo, FileNamesErrorHandlerAndGpsLookups) {
    QTemporaryDir dir;
    TExifInfo reader;
    int updates = 0;
    reader.OnUpdate = [&] { ++updates; };
    try {
        reader.setImageFileName(dir.filePath(QStringLiteral("missing.jpg")));
        FAIL() << "no error for a missing file";
    } catch (const EExifError& e) {
        EXPECT_EQ(e.code(), fields::ExifFileNotFound);
        EXPECT_EQ(e.message(), QStringLiteral("照片信息读取失败：文件不存在 [file not found]"));
    }
    EXPECT_EQ(updates, 1);  // the lists were cleared

    // A handler that clears the flag silences the error.
    QList<int> codes;
    // Setting raise to false makes the reader record the code and return instead of throwing.
    reader.OnError = [&](int code, bool& raise) {
        codes << code;
        raise = false;
    };
    const QString latitudeOnly = dir.filePath(QStringLiteral("lat.jpg"));
    writeFile(latitudeOnly, exifFirst(jpeg(16, 16), gpsApp1(kLatitude, {})));
    EXPECT_NO_THROW(reader.setImageFileName(latitudeOnly));
    EXPECT_EQ(reader.ImageFileName(), latitudeOnly);
    // lat.jpg has no GPS longitude, so this reports ExifTagNotFound. Index 3 is past the three
    // latitude rationals, so the next call reports ExifInvalidIndex.
    EXPECT_NO_THROW(reader.GPSLongitude(0));
    EXPECT_NO_THROW(reader.GPSLatitude(3));
    EXPECT_EQ(codes, (QList<int>{fields::ExifTagNotFound, fields::ExifInvalidIndex}));

    reader.OnError = nullptr;
    // With no handler, errors throw again; index 1 is the 54-minute rational.
    EXPECT_EQ(reader.GPSLatitude(1), TExifRational(54, 1));
    EXPECT_THROW(reader.GPSLatitude(-1), EExifError);
    // An empty file name clears the entries without raising an error.
    reader.setImageFileName(QString());
    EXPECT_EQ(reader.Entries.Count(), 0);
}

}  // namespace
