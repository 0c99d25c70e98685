#pragma once
// Our EXIF reader: just enough of a JPEG's APP1 block to find where a photo
// was taken. Photos come from anywhere, so every read is checked against the
// file: an offset outside it, a directory read twice or a value larger than
// the file ends the read with error -5 instead of a crash or a huge
// allocation.
#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <variant>
#include <vector>

class QIODevice;

namespace fields {

// Error codes of the reader.
enum ExifErrorCode {
    ExifFileNotFound = -1,
    ExifNotExif = -2,
    ExifBadUserComment = -3,
    ExifNonAsciiText = -4,
    ExifInvalidStream = -5,
    ExifInvalidIndex = -6,
    ExifTagNotFound = -7,
    ExifNoDateTime = -8,
};

class EExifError : public std::exception {
  public:
    explicit EExifError(int code);
    int code() const { return code_; }
    // "TExifInfo: " and a short text for the code.
    QString message() const { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

  private:
    int code_;
    QString message_;
    QByteArray what_;
};

class TExifRational {
  public:
    TExifRational() = default;
    TExifRational(qint32 numerator, qint32 denominator) : Numerator(numerator), Denominator(denominator) {}
    qint32 Numerator = 0;
    qint32 Denominator = 0;
    // "%d/%d" of the absolute values, "-" in front when exactly one is negative.
    QString text() const;
    bool operator==(const TExifRational&) const = default;
};

// One value of an entry: integers (BYTE, SHORT, LONG and their signed kinds),
// a rational, a float or double, or a byte block (ASCII, UNDEFINED).
using ExifValue = std::variant<qint64, TExifRational, double, QByteArray>;

enum ExifDirectory { DirMain = 0, DirExif = 1, DirGps = 2, DirInterop = 3 };

class TEntryItem {
  public:
    quint16 Tag = 0;
    quint16 Type = 0;  // TIFF field type, 1-12
    quint32 Count = 0;
    quint32 ValueOffset = 0;  // 0 when the value was inline
    int Kind = DirMain;       // ExifDirectory
    std::vector<ExifValue> Values;

    // Size in bytes of one value of a TIFF type; 0 for a type outside 1-12.
    static int typeSize(quint16 type);
    // Removes the value at `index`; error -6 when there is none.
    void Delete(int index);
    void Assign(const TEntryItem& other) { *this = other; }
};

class TExifInfo;

class TEntryItems {
  public:
    explicit TEntryItems(TExifInfo* owner) : owner_(owner) {}
    TExifInfo* Owner() const { return owner_; }
    qint64 TiffHeaderPosition = 0;
    const TEntryItem* find(quint16 tag, int kind) const;
    int Count() const { return int(items_.size()); }
    const TEntryItem& operator[](int i) const { return items_[size_t(i)]; }
    TEntryItem& Add() { return items_.emplace_back(); }
    void Clear() { items_.clear(); }

  private:
    TExifInfo* owner_;
    std::vector<TEntryItem> items_;
};

class TExifInfo {
  public:
    enum ByteOrder { Intel, Motorola };
    // Called with the error code and a raise flag preset to true; clearing
    // the flag makes the error silent.
    std::function<void(int code, bool& raise)> OnError;
    // Called after the file was read or the lists were cleared.
    std::function<void()> OnUpdate;

    TExifInfo();
    TExifInfo(const TExifInfo&) = delete;
    TExifInfo& operator=(const TExifInfo&) = delete;

    QString ImageFileName() const { return fileName_; }
    // Reads the file; an empty name only clears. Raises EExifError.
    void setImageFileName(const QString& name);
    // The same read from any open device (the fuzzer and tests use buffers).
    void readFrom(QIODevice& device);

    bool hasEntry(quint16 tag, int kind) const { return Entries.find(tag, kind) != nullptr; }
    // Element 0 (degrees), 1 (minutes) or 2 (seconds) of GPSLatitude (tag 2)
    // or GPSLongitude (tag 4): -7 without the entry, -6 for another index or
    // an element that is missing or not a rational.
    const TExifRational& GPSLatitude(int index);
    const TExifRational& GPSLongitude(int index);
    static QString RationalText(const TExifRational& r) { return r.text(); }

    ByteOrder Order() const { return order_; }
    qint64 App1Position() const { return app1Position_; }
    qint64 TiffHeaderPosition() const { return tiffHeader_; }

    TEntryItems Entries;     // IFD0, Exif, GPS and interoperability entries
    TEntryItems Thumbnails;  // IFD1

  private:
    void clear();
    void raiseError(int code);
    const TExifRational& gpsElement(quint16 tag, int index);

    QString fileName_;
    ByteOrder order_ = Intel;
    qint64 app1Position_ = 0;
    qint64 tiffHeader_ = 0;
    TExifRational rational_;
};

}  // namespace fields
