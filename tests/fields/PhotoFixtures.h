#pragma once
// Test photos built on the spot: Qt writes the JPEG, these helpers write the
// EXIF block (in either byte order) and put it where a camera or an editing
// program would.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>

#include "fields/Photo.h"

namespace photofixtures {

struct Entry {
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray data;  // already in the file's byte order
};

class Tiff {
  public:
    explicit Tiff(bool intel) : intel_(intel) {}

    QByteArray u16(quint32 v) const {
        QByteArray b(2, '\0');
        b[intel_ ? 0 : 1] = char(v & 0xFF);
        b[intel_ ? 1 : 0] = char((v >> 8) & 0xFF);
        return b;
    }
    QByteArray u32(quint32 v) const {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[intel_ ? i : 3 - i] = char((v >> (8 * i)) & 0xFF);
        return b;
    }
    Entry rationals(quint16 tag, const QList<QPair<qint32, qint32>>& values) const {
        QByteArray data;
        for (const auto& [n, d] : values)
            data += u32(quint32(n)) + u32(quint32(d));
        return {tag, 5, quint32(values.size()), data};
    }
    Entry ascii(quint16 tag, const QByteArray& text) const {
        return {tag, 2, quint32(text.size() + 1), text + QByteArray(1, '\0')};
    }
    Entry longValue(quint16 tag, quint32 v) const { return {tag, 4, 1, u32(v)}; }

    // TIFF block: IFD0 (with a GPS pointer when `gps` is not empty), the GPS
    // directory, and an IFD1 when `ifd1` is not empty.
    QByteArray build(QList<Entry> ifd0, const QList<Entry>& gps, const QList<Entry>& ifd1 = {}) const {
        const quint32 ifd0At = 8;
        if (!gps.isEmpty())
            ifd0 << longValue(34853, 0);  // patched below
        const quint32 gpsAt = ifd0At + directorySize(ifd0);
        const quint32 ifd1At = gpsAt + (gps.isEmpty() ? 0 : directorySize(gps));
        if (!gps.isEmpty())
            ifd0.last().data = u32(gpsAt);
        QByteArray out = intel_ ? QByteArray("II") : QByteArray("MM");
        out += u16(42) + u32(ifd0At);
        out += directory(ifd0, ifd0At, ifd1.isEmpty() ? 0 : ifd1At);
        if (!gps.isEmpty())
            out += directory(gps, gpsAt, 0);
        if (!ifd1.isEmpty())
            out += directory(ifd1, ifd1At, 0);
        return out;
    }

  private:
    static quint32 directorySize(const QList<Entry>& entries) {
        quint32 size = 2 + 12 * quint32(entries.size()) + 4;
        for (const Entry& e : entries)
            if (e.data.size() > 4)
                size += quint32(e.data.size());
        return size;
    }
    QByteArray directory(const QList<Entry>& entries, quint32 at, quint32 next) const {
        QByteArray head = u16(quint32(entries.size()));
        QByteArray data;
        quint32 dataAt = at + 2 + 12 * quint32(entries.size()) + 4;
        for (const Entry& e : entries) {
            head += u16(e.tag) + u16(e.type) + u32(e.count);
            if (e.data.size() > 4) {
                head += u32(dataAt + quint32(data.size()));
                data += e.data;
            } else {
                head += e.data + QByteArray(4 - e.data.size(), '\0');
            }
        }
        return head + u32(next) + data;
    }
    bool intel_;
};

// FF E1, length, "Exif\0\0" and the TIFF block.
inline QByteArray app1(const QByteArray& tiff) {
    const int length = 2 + 6 + int(tiff.size());
    QByteArray out("\xFF\xE1", 2);
    out += char((length >> 8) & 0xFF);
    out += char(length & 0xFF);
    out += QByteArray("Exif\0\0", 6) + tiff;
    return out;
}

using Dms = QList<QPair<qint32, qint32>>;

// 39°54'20.00" N, 116°23'49.94" E: 39.9056 / 39.905556 in the two modes.
inline const Dms kLatitude = {{39, 1}, {54, 1}, {2000, 100}};
inline const Dms kLongitude = {{116, 1}, {23, 1}, {4994, 100}};

// An APP1 block with the given GPS latitude and/or longitude.
inline QByteArray gpsApp1(const Dms& latitude, const Dms& longitude, bool intel = true) {
    Tiff t(intel);
    QList<Entry> gps;
    if (!latitude.isEmpty())
        gps << t.ascii(1, "N") << t.rationals(2, latitude);
    if (!longitude.isEmpty())
        gps << t.ascii(3, "E") << t.rationals(4, longitude);
    return app1(t.build({t.ascii(0x010F, "Skelvar test camera")}, gps));
}

// A camera-like picture: gradients and detail, so the JPEG is of a real size.
inline QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 255) / width, (y * 255) / height, ((x ^ y) * 7) & 0xFF);
    }
    return image;
}

inline QByteArray jpeg(int width, int height, int quality = 90) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(picture(width, height));
    return bytes;
}

// The APP1 block as the first segment (as cameras write it).
inline QByteArray exifFirst(const QByteArray& jpegBytes, const QByteArray& app1Block) {
    return jpegBytes.left(2) + app1Block + jpegBytes.mid(2);
}

// The APP1 block after Qt's JFIF APP0 segment (as some editing programs
// write it): our reader does not read it, the exiv2 tool does.
inline QByteArray exifAfterJfif(const QByteArray& jpegBytes, const QByteArray& app1Block) {
    const int app0Length = (quint8(jpegBytes[4]) << 8) | quint8(jpegBytes[5]);
    const int after = 2 + 2 + app0Length;
    return jpegBytes.left(after) + app1Block + jpegBytes.mid(after);
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// A folder for a test's photos, and no exiv2 tool unless the test puts one
// in place: a position comes from the photo's own EXIF or not at all.
class PhotoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fields::rememberedCoordinates() = {};
        fields::Exiv2::setProgram(QStringLiteral("/nonexistent/exiv2"));
    }
    void TearDown() override {
        fields::Exiv2::setProgram(QString());
        fields::Exiv2::setTimeoutMs(10000);
        fields::rememberedCoordinates() = {};
    }
    QString photo(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        writeFile(path, bytes);
        return path;
    }
    QTemporaryDir dir_;
};

}  // namespace photofixtures
