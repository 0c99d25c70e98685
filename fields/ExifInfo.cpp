/*
 * Reads the EXIF block at the start of a JPEG into entry lists and hands out GPS positions from
 * it. readFrom checks that an APP1 segment follows the start marker, takes the byte order from the
 * TIFF header and builds a bounds-checked Reader on it. A DirectoryWalker then reads IFD0, the
 * Exif, GPS and interoperability directories its pointer tags lead to, and IFD1 into Thumbnails.
 * One walker serves the whole read, so the set of visited directories and the byte and element
 * caps span all the directories. Any BadStream or failed allocation becomes error -5 through
 * raiseError, which OnError can silence.
 */
#include "fields/ExifInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cstring>
#include <iterator>
#include <set>

namespace fields {

namespace {

// Real EXIF blocks live in one APP1 segment (under 64 KB). These caps only
// stop a crafted file from making us hold gigabytes: entries may point many
// times at one large blob, and BYTE values become one element per byte.
constexpr qint64 kMaxValueBytes = 8 * 1024 * 1024;
// Counted over the whole read: each ASCII or UNDEFINED entry adds one element, every other type
// adds one per value.
constexpr qint64 kMaxElements = 1024 * 1024;

constexpr quint16 kExifPointer = 34665;
constexpr quint16 kGpsPointer = 34853;
constexpr quint16 kInteropPointer = 40965;
constexpr quint16 kGpsLatitude = 2;
constexpr quint16 kGpsLongitude = 4;
constexpr quint16 kTypeLong = 4;

// Codes outside the enum fall to the default text.
QString codeText(int code) {
    switch (code) {
        case ExifFileNotFound:
            return QStringLiteral("文件不存在 [file not found]");
        case ExifNotExif:
            return QStringLiteral("照片中没有 EXIF 信息 [not an Exif (DCF) file]");
        case ExifBadUserComment:
            return QStringLiteral("无法识别用户注释的格式 [user comment in an unrecognised format]");
        case ExifNonAsciiText:
            return QStringLiteral("只能写入英文字符 [non-ASCII text cannot be written]");
        case ExifInvalidStream:
            return QStringLiteral("照片数据无效 [invalid stream]");
        case ExifInvalidIndex:
            return QStringLiteral("序号无效 [invalid index]");
        case ExifTagNotFound:
            return QStringLiteral("找不到该标记 [tag not found]");
        case ExifNoDateTime:
            return QStringLiteral("没有拍摄时间 [date and time not available]");
        default:
            return QStringLiteral("未知错误 [unspecified error]");
    }
}

// Thrown inside the reader for anything wrong with the bytes; turned into
// error -5 at the top.
struct BadStream {};

// Bounds-checked positional reads in the file's byte order.
class Reader {
  public:
    // The size is taken once here, and every bytes() call is checked against it.
    Reader(QIODevice& device, TExifInfo::ByteOrder order) : device_(device), size_(device.size()), order_(order) {}

    qint64 size() const { return size_; }

    QByteArray bytes(qint64 pos, qint64 count) {
        // Written as count > size_ - pos so that no sum can overflow: with size 100, pos 96 and
        // count 8, 8 > 4 throws.
        if (pos < 0 || count < 0 || pos > size_ || count > size_ - pos)
            throw BadStream{};
        if (count == 0)
            return {};
        if (!device_.seek(pos))
            throw BadStream{};
        QByteArray data = device_.read(count);
        if (data.size() != count)
            throw BadStream{};
        return data;
    }

    // Reads from a buffer already fetched through bytes(), so the caller must pass at least 2
    // valid bytes. For the bytes 01 02, Intel gives 0x0201 and Motorola 0x0102.
    quint16 u16(const char* p) const {
        const auto* b = reinterpret_cast<const uchar*>(p);
        return order_ == TExifInfo::Intel ? quint16(b[0] | b[1] << 8) : quint16(b[0] << 8 | b[1]);
    }
    quint32 u32(const char* p) const {
        const auto* b = reinterpret_cast<const uchar*>(p);
        if (order_ == TExifInfo::Intel)
            return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
        return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
    }
    // In Intel order the second 4-byte word is the high half.
    quint64 u64(const char* p) const {
        const quint64 first = u32(p);
        const quint64 second = u32(p + 4);
        return order_ == TExifInfo::Intel ? (second << 32 | first) : (first << 32 | second);
    }

  private:
    QIODevice& device_;
    qint64 size_;
    TExifInfo::ByteOrder order_;
};

class DirectoryWalker {
  public:
    DirectoryWalker(Reader& reader, qint64 tiffHeader) : r_(reader), base_(tiffHeader) {}

    // Reads one directory into `list`; returns its next-directory offset
    // when `wantNext` (IFD0 only: nothing else follows a chain).
    quint32 read(quint32 offset, int kind, TEntryItems& list, bool wantNext) {
        // Directory and value offsets count from the TIFF header, not from the file start.
        const qint64 pos = base_ + qint64(offset);
        // The visited set lives as long as the walker, so a loop back to IFD0 or to any directory
        // read before throws.
        if (!visited_.insert(pos).second)
            throw BadStream{};  // a pointer back to a directory already read
        const quint16 count = r_.u16(r_.bytes(pos, 2).constData());
        // The whole table is fetched, and so bounds-checked, before any entry is parsed: 3 entries
        // plus a next offset take 3 * 12 + 4 = 40 bytes.
        const QByteArray table = r_.bytes(pos + 2, qint64(count) * 12 + (wantNext ? 4 : 0));
        for (int i = 0; i < count; ++i) {
            const char* e = table.constData() + i * 12;
            TEntryItem& item = list.Add();
            item.Tag = r_.u16(e);
            item.Type = r_.u16(e + 2);
            item.Count = r_.u32(e + 4);
            item.Kind = kind;
            readValues(item, e + 8);
        }
        // The next-directory offset sits right after the last 12-byte entry.
        return wantNext ? r_.u32(table.constData() + qint64(count) * 12) : 0;
    }

  private:
    void readValues(TEntryItem& item, const char* field) {
        // An entry of unknown type keeps Tag, Type and Count, but its Values stay empty.
        const int unit = TEntryItem::typeSize(item.Type);
        if (unit == 0)
            return;  // a type we do not know: kept, without values
        // The product is computed in 64 bits; even Count 0xFFFFFFFF times 8 fits.
        const qint64 size = qint64(item.Count) * unit;
        QByteArray data;
        // Values over 4 bytes lie elsewhere and the field holds their offset; for inline values
        // ValueOffset stays 0.
        if (size > 4) {
            item.ValueOffset = r_.u32(field);
            // Compared by subtraction so the sum cannot overflow. Inline values also add to
            // valueBytes_, but at most 4 bytes each.
            if (size > kMaxValueBytes - valueBytes_)
                throw BadStream{};
            data = r_.bytes(base_ + qint64(item.ValueOffset), size);
        } else {
            // Inline values are the first `size` bytes of the entry's 4-byte field, which lies
            // inside the fetched table.
            data = QByteArray(field, size);
        }
        valueBytes_ += size;
        const char* p = data.constData();
        switch (item.Type) {
            case 2:  // ASCII
            case 7:  // UNDEFINED
                // The whole byte block is kept as one value and counts as a single element.
                addElements(item, 1);
                item.Values.emplace_back(data);
                return;
            default:
                break;
        }
        // The count is checked before reserve, so an entry claiming millions of values throws
        // before anything is allocated.
        addElements(item, item.Count);
        item.Values.reserve(item.Count);
        for (quint32 i = 0; i < item.Count; ++i, p += unit) {
            switch (item.Type) {
                case 1:
                    item.Values.emplace_back(qint64(quint8(*p)));
                    break;
                case 6:
                    item.Values.emplace_back(qint64(qint8(*p)));
                    break;
                case 3:
                    item.Values.emplace_back(qint64(r_.u16(p)));
                    break;
                case 8:
                    item.Values.emplace_back(qint64(qint16(r_.u16(p))));
                    break;
                case 4:
                    item.Values.emplace_back(qint64(r_.u32(p)));
                    break;
                case 9:
                    item.Values.emplace_back(qint64(qint32(r_.u32(p))));
                    break;
                case 5:
                case 10:
                    // Both rational types are kept as two 32-bit words, read at p and p + 4.
                    item.Values.emplace_back(TExifRational(qint32(r_.u32(p)), qint32(r_.u32(p + 4))));
                    break;
                case 11: {
                    // memcpy moves the raw bits into a float without breaking aliasing rules.
                    const quint32 bits = r_.u32(p);
                    float f;
                    std::memcpy(&f, &bits, 4);
                    item.Values.emplace_back(double(f));
                    break;
                }
                case 12: {
                    const quint64 bits = r_.u64(p);
                    double d;
                    std::memcpy(&d, &bits, 8);
                    item.Values.emplace_back(d);
                    break;
                }
            }
        }
    }

    void addElements(const TEntryItem&, qint64 n) {
        elements_ += n;
        if (elements_ > kMaxElements)
            throw BadStream{};
    }

    Reader& r_;
    qint64 base_;
    std::set<qint64> visited_;
    qint64 valueBytes_ = 0;
    qint64 elements_ = 0;
};

// The offset held by a pointer tag, or 0 when there is none: only a LONG
// counts, and a pointer of 0 is absent.
quint32 pointer(const TEntryItems& list, quint16 tag, int kind) {
    const TEntryItem* item = list.find(tag, kind);
    if (!item || item->Type != kTypeLong || item->Values.empty())
        return 0;
    // A LONG entry always yields qint64 values, so this get cannot fail once the list is known to
    // be non-empty.
    return quint32(std::get<qint64>(item->Values.front()));
}

}  // namespace

EExifError::EExifError(int code)
    : code_(code), message_(QStringLiteral("照片信息读取失败：") + codeText(code)), what_(message_.toUtf8()) {}

QString TExifRational::text() const {
    // Only the signs decide the leading minus: -3/4 and 3/-4 both give "-3/4", while -3/-4 gives
    // "3/4".
    const bool negative = (Numerator < 0) != (Denominator < 0);
    // 64-bit absolute values: the smallest 32-bit number has no 32-bit one.
    return QStringLiteral("%1%2/%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(qAbs(qint64(Numerator)))
        .arg(qAbs(qint64(Denominator)));
}

int TEntryItem::typeSize(quint16 type) {
    // Indexed by TIFF type code; slot 0 and codes above 12 yield 0, which means unknown.
    static const int sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < std::size(sizes) ? sizes[type] : 0;
}

void TEntryItem::Delete(int index) {
    // A negative index is rejected here, before any size_t conversion.
    if (index < 0 || size_t(index) >= Values.size())
        throw EExifError(ExifInvalidIndex);
    Values.erase(Values.begin() + index);
}

const TEntryItem* TEntryItems::find(quint16 tag, int kind) const {
    for (const TEntryItem& item : items_)
        if (item.Tag == tag && item.Kind == kind)
            return &item;
    return nullptr;
}

// Both lists keep a pointer back to this object, which is why copying is deleted.
TExifInfo::TExifInfo() : Entries(this), Thumbnails(this) {}

// Resets what one read sets; fileName_ is kept.
void TExifInfo::clear() {
    Entries.Clear();
    Thumbnails.Clear();
    order_ = Intel;
    app1Position_ = 0;
    tiffHeader_ = 0;
}

// When OnError clears the flag this returns normally, so every caller returns right after it.
void TExifInfo::raiseError(int code) {
    bool raise = true;
    if (OnError)
        OnError(code, raise);
    if (raise)
        throw EExifError(code);
}

// The lists are cleared and OnUpdate fires before reading, so a successful read calls OnUpdate
// twice.
void TExifInfo::setImageFileName(const QString& name) {
    fileName_ = name;
    clear();
    if (OnUpdate)
        OnUpdate();
    if (name.isEmpty())
        return;
    QFile file(name);
    // A folder or unopenable path counts as file not found (-1).
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) {
        raiseError(ExifFileNotFound);
        return;
    }
    readFrom(file);
}

void TExifInfo::readFrom(QIODevice& device) {
    clear();
    // FF D8 then directly FF E1: a photo whose first segment is anything
    // else (a JFIF APP0, say) is not read here.
    Reader start(device, Intel);
    if (start.size() < 4) {
        raiseError(ExifNotExif);
        return;
    }
    const QByteArray head = start.bytes(0, 4);
    if (head != QByteArray("\xFF\xD8\xFF\xE1", 4)) {
        raiseError(ExifNotExif);
        return;
    }
    app1Position_ = 2;
    // Marker, segment length and "Exif\0\0" come before the TIFF header.
    tiffHeader_ = app1Position_ + 10;
    Entries.TiffHeaderPosition = tiffHeader_;
    Thumbnails.TiffHeaderPosition = tiffHeader_;
    try {
        // Bytes 0-1 hold the byte-order mark and bytes 4-7 the IFD0 offset; any mark other than
        // "II" is taken as Motorola.
        const QByteArray header = start.bytes(tiffHeader_, 8);
        order_ = header.startsWith("II") ? Intel : Motorola;
        // The first Reader was fixed to Intel order; this one reads in the file's own order.
        Reader reader(device, order_);
        DirectoryWalker walker(reader, tiffHeader_);
        const quint32 ifd0 = reader.u32(header.constData() + 4);
        // IFD0 comes first because the Exif and GPS pointers are among its entries, and the Exif
        // directory must be read before its interoperability pointer is looked up.
        const quint32 next = walker.read(ifd0, DirMain, Entries, true);
        if (const quint32 exif = pointer(Entries, kExifPointer, DirMain))
            walker.read(exif, DirExif, Entries, false);
        if (const quint32 gps = pointer(Entries, kGpsPointer, DirMain))
            walker.read(gps, DirGps, Entries, false);
        if (const quint32 interop = pointer(Entries, kInteropPointer, DirExif))
            walker.read(interop, DirInterop, Entries, false);
        // IFD1 is read last and into Thumbnails; any next offset it holds is ignored.
        if (next != 0)
            walker.read(next, DirMain, Thumbnails, false);
    } catch (const BadStream&) {
        // Entries read before the failure stay in the lists, and OnUpdate is not called.
        raiseError(ExifInvalidStream);
        return;
    } catch (const std::bad_alloc&) {
        // A failed allocation from a huge value is reported the same way as bad bytes.
        raiseError(ExifInvalidStream);
        return;
    }
    if (OnUpdate)
        OnUpdate();
}

const TExifRational& TExifInfo::gpsElement(quint16 tag, int index) {
    // Reset first, so that after a silenced error the returned reference reads 0/0.
    rational_ = TExifRational();
    const TEntryItem* item = Entries.find(tag, DirGps);
    if (!item) {
        raiseError(ExifTagNotFound);
        return rational_;
    }
    // Indexes above 2 are rejected even when the entry has more values.
    if (index < 0 || index > 2 || size_t(index) >= item->Values.size() ||
        !std::holds_alternative<TExifRational>(item->Values[size_t(index)])) {
        raiseError(ExifInvalidIndex);
        return rational_;
    }
    rational_ = std::get<TExifRational>(item->Values[size_t(index)]);
    // The caller gets a reference to one member, which the next call overwrites.
    return rational_;
}

const TExifRational& TExifInfo::GPSLatitude(int index) { return gpsElement(kGpsLatitude, index); }

const TExifRational& TExifInfo::GPSLongitude(int index) { return gpsElement(kGpsLongitude, index); }

}  // namespace fields
