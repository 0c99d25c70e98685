#include "xlsx/BiffCells.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QtEndian>
#include <cstring>
#include <optional>

#include "xlsx/Styles.h"

namespace xlsx {

namespace {

enum Record : uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// The format's own limits: 65536 rows (a 16-bit row number always fits) and 256 columns.
constexpr unsigned kColumns = 256;

[[noreturn]] void damaged(const QString& what) { throw Error(what); }

uint16_t u16At(QByteArrayView b, qsizetype at) { return qFromLittleEndian<quint16>(b.data() + at); }
uint32_t u32At(QByteArrayView b, qsizetype at) { return qFromLittleEndian<quint32>(b.data() + at); }

// One record: its type and body, a view into the stream.
struct Rec {
    uint16_t type = 0;
    QByteArrayView body;
    void need(qsizetype size) const {
        if (body.size() < size)
            damaged(QStringLiteral("记录 0x%1 比它应有的长度短").arg(type, 4, 16, QChar(u'0')));
    }
    uint16_t u16(qsizetype at) const { return need(at + 2), u16At(body, at); }
    uint32_t u32(qsizetype at) const { return need(at + 4), u32At(body, at); }
    uint8_t u8(qsizetype at) const { return need(at + 1), uint8_t(body[at]); }
    double f64(qsizetype at) const {
        need(at + 8);
        double v;
        const quint64 bits = qFromLittleEndian<quint64>(body.data() + at);
        std::memcpy(&v, &bits, 8);
        return v;
    }
};

class Records {
  public:
    Records(const QByteArray& stream, qsizetype from) : stream_(stream), pos_(from) {}
    bool next(Rec& r) {
        if (pos_ >= stream_.size())
            return false;
        const qsizetype start = pos_;
        r = header(start);
        pos_ = start + 4 + r.body.size();
        return true;
    }
    // The bodies of the CONTINUE records right after the present one.
    void continues(std::vector<QByteArrayView>& parts) {
        while (pos_ + 4 <= stream_.size() && u16At(stream_, pos_) == kContinue) {
            const Rec c = header(pos_);
            parts.push_back(c.body);
            pos_ += 4 + c.body.size();
        }
    }

  private:
    Rec header(qsizetype at) const {
        if (at + 4 > stream_.size())
            damaged(QStringLiteral("最后一条记录不完整"));
        const uint16_t size = u16At(stream_, at + 2);
        if (at + 4 + size > stream_.size())
            damaged(QStringLiteral("一条记录超出了工作簿数据的末尾"));
        return {u16At(stream_, at), QByteArrayView(stream_.constData() + at + 4, size)};
    }
    const QByteArray& stream_;
    qsizetype pos_;
};

// Decodes the characters of a string, wide (UTF-16LE) or compressed (the low
// bytes of UTF-16, not a code page).
QString unicodeCharacters(QByteArrayView bytes, bool wide) {
    if (!wide)
        return QString::fromLatin1(bytes.data(), bytes.size());
    QString out(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = QChar(u16At(bytes, 2 * i));
    return out;
}

// Bytes of a record and the CONTINUE records after it, read as one run, except
// that the characters of a string restart at each CONTINUE with a byte telling
// their width anew.
class Segments {
  public:
    explicit Segments(std::vector<QByteArrayView> parts) : parts_(std::move(parts)) {}

    bool atEnd() {
        skipEmpty();
        return part_ >= parts_.size();
    }
    uint8_t u8() {
        skipEmpty();
        if (part_ >= parts_.size())
            damaged(QStringLiteral("字符串超出了记录的末尾"));
        return uint8_t(parts_[part_][at_++]);
    }
    uint16_t u16() { return uint16_t(u8() | (u8() << 8)); }
    uint32_t u32() { return uint32_t(u16()) | (uint32_t(u16()) << 16); }
    void skip(uint32_t count) {
        while (count > 0) {
            skipEmpty();
            if (part_ >= parts_.size())
                damaged(QStringLiteral("字符串超出了记录的末尾"));
            const qsizetype n = std::min<qsizetype>(count, parts_[part_].size() - at_);
            at_ += n;
            count -= uint32_t(n);
        }
    }
    QString characters(uint32_t count, bool wide) {
        QString out;
        while (count > 0) {
            if (part_ < parts_.size() && at_ >= parts_[part_].size()) {
                // The characters go on in the next CONTINUE, after a width byte of their own.
                ++part_;
                at_ = 0;
                if (part_ >= parts_.size() || parts_[part_].isEmpty())
                    damaged(QStringLiteral("字符串超出了记录的末尾"));
                wide = parts_[part_][at_++] & 0x01;
            }
            if (part_ >= parts_.size())
                damaged(QStringLiteral("字符串超出了记录的末尾"));
            const qsizetype width = wide ? 2 : 1;
            const qsizetype available = (parts_[part_].size() - at_) / width;
            const qsizetype n = std::min<qsizetype>(count, available);
            if (n == 0 && at_ < parts_[part_].size())
                damaged(QStringLiteral("字符串在半个字符处中断"));
            out += unicodeCharacters(parts_[part_].sliced(at_, n * width), wide);
            at_ += n * width;
            count -= uint32_t(n);
        }
        return out;
    }
    // A string as the shared string table, the text result of a formula and
    // cell texts hold it: length, flags, optional run and extension counts,
    // the characters, then the runs and the extension, which are skipped.
    QString unicodeString(bool longLength) {
        const uint32_t count = longLength ? u16() : u8();
        const uint8_t flags = u8();
        const uint16_t runs = flags & 0x08 ? u16() : 0;
        const uint32_t extension = flags & 0x04 ? u32() : 0;
        QString text = characters(count, flags & 0x01);
        skip(uint32_t(runs) * 4);
        skip(extension);
        return text;
    }

  private:
    void skipEmpty() {
        while (part_ < parts_.size() && at_ >= parts_[part_].size()) {
            ++part_;
            at_ = 0;
        }
    }
    std::vector<QByteArrayView> parts_;
    size_t part_ = 0;
    qsizetype at_ = 0;
};

// The decoder for the workbook's code page, which Excel 95 uses for every
// text (Windows-1252 when the workbook names none).
QStringDecoder codePageDecoder(uint16_t codePage) {
    const char* name = "windows-1252";
    switch (codePage) {
        case 874:
            name = "windows-874";
            break;
        case 932:
            name = "Shift_JIS";
            break;
        case 936:
            name = "GBK";
            break;
        case 949:
            name = "CP949";
            break;
        case 950:
            name = "Big5";
            break;
        case 1250:
        case 1251:
        case 1253:
        case 1254:
        case 1255:
        case 1256:
        case 1257:
        case 1258:
            return QStringDecoder(QStringLiteral("windows-%1").arg(codePage).toLatin1().constData());
        case 10000:
            name = "macintosh";
            break;
        default:
            break;
    }
    return QStringDecoder(name);
}

struct Context {
    bool biff8 = true;
    uint16_t codePage = 1252;
    QString bytes(QByteArrayView b) const {
        QStringDecoder decoder = codePageDecoder(codePage);
        if (!decoder.isValid())
            return QString::fromLatin1(b.data(), b.size());
        return decoder.decode(b);
    }
    // A text of a cell or format: a Unicode string, or in Excel 95 bytes in
    // the code page after a length of `lengthBytes`.
    QString text(const Rec& r, qsizetype at, bool longLength) const {
        if (biff8) {
            std::vector<QByteArrayView> parts{r.body.sliced(std::min(at, r.body.size()))};
            return Segments(std::move(parts)).unicodeString(longLength);
        }
        const qsizetype lengthBytes = longLength ? 2 : 1;
        r.need(at + lengthBytes);
        const qsizetype count = longLength ? r.u16(at) : r.u8(at);
        if (at + lengthBytes + count > r.body.size())
            damaged(QStringLiteral("字符串超出了记录的末尾"));
        return bytes(r.body.sliced(at + lengthBytes, count));
    }
};

double rkNumber(uint32_t rk) {
    double v = 0;
    if (rk & 0x02) {
        v = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return rk & 0x01 ? v / 100 : v;
}

void checkColumn(unsigned column) {
    if (column >= kColumns)
        damaged(QStringLiteral("单元格的列号 %1 超出了 256 列").arg(column + 1));
}

BiffCell cellAt(const Rec& r) {
    BiffCell c;
    c.row = r.u16(0);
    c.column = r.u16(2);
    c.xf = r.u16(4);
    checkColumn(c.column);
    return c;
}

class SheetReader {
  public:
    SheetReader(const Context& ctx, const std::vector<QString>& strings, BiffSheet& sheet)
        : ctx_(ctx), strings_(strings), sheet_(sheet) {}

    void read(const QByteArray& stream, uint32_t offset) {
        Records records(stream, qsizetype(offset));
        Rec r;
        if (!records.next(r) || r.type != kBof)
            damaged(QStringLiteral("工作表“%1”的位置不对").arg(sheet_.name));
        int depth = 1;
        while (records.next(r)) {
            if (r.type == kBof)
                ++depth;
            else if (r.type == kEof) {
                if (--depth == 0)
                    return;
            } else if (depth == 1) {
                if (r.type == kString) {
                    std::vector<QByteArrayView> parts{r.body};
                    records.continues(parts);
                    formulaText(parts);
                } else {
                    cell(r);
                }
            }
        }
        damaged(QStringLiteral("工作表“%1”没有结尾").arg(sheet_.name));
    }

  private:
    void cell(const Rec& r) {
        switch (r.type) {
            case kNumber: {
                BiffCell c = cellAt(r);
                c.number = r.f64(6);
                add(std::move(c));
                break;
            }
            case kRk: {
                BiffCell c = cellAt(r);
                c.number = rkNumber(r.u32(6));
                add(std::move(c));
                break;
            }
            case kMulRk: {
                // Row, first column, (format, RK) for each cell, last column.
                r.need(6);
                const qsizetype pairs = (r.body.size() - 6) / 6;
                const unsigned first = r.u16(2), last = r.u16(r.body.size() - 2);
                if ((r.body.size() - 6) % 6 != 0 || last != first + pairs - 1)
                    damaged(QStringLiteral("一条多单元格数值记录的长度与它的列不符"));
                checkColumn(last);
                for (qsizetype i = 0; i < pairs; ++i) {
                    BiffCell c;
                    c.row = r.u16(0);
                    c.column = uint16_t(first + i);
                    c.xf = r.u16(4 + 6 * i);
                    c.number = rkNumber(r.u32(6 + 6 * i));
                    add(std::move(c));
                }
                break;
            }
            case kBoolErr: {
                BiffCell c = cellAt(r);
                c.kind = r.u8(7) ? BiffCell::Kind::Error : BiffCell::Kind::Boolean;
                c.number = r.u8(6);
                add(std::move(c));
                break;
            }
            case kLabelSst: {
                BiffCell c = cellAt(r);
                const uint32_t index = r.u32(6);
                if (index >= strings_.size())
                    damaged(QStringLiteral("单元格引用了不存在的共享字符串 %1").arg(index));
                c.kind = BiffCell::Kind::String;
                c.text = strings_[index];
                add(std::move(c));
                break;
            }
            case kLabel:
            case kRString: {
                BiffCell c = cellAt(r);
                c.kind = BiffCell::Kind::String;
                c.text = ctx_.text(r, 6, true);
                add(std::move(c));
                break;
            }
            case kFormula:
                formula(r);
                break;
            default:
                break;
        }
    }

    void formula(const Rec& r) {
        BiffCell c = cellAt(r);
        r.need(20);
        c.formula = true;
        if (r.u16(12) != 0xFFFF) {
            // Calc writes a text result it never computed as the number 0
            // with no text after it. A stored 0 cannot be told from that, so
            // it counts as no result: the cell is refused where a value is
            // needed rather than read as a 0 that was never there.
            c.number = r.f64(6);
            if (c.number == 0)
                c.kind = BiffCell::Kind::Empty;
        } else {
            switch (r.u8(6)) {
                case 0:  // the text follows in a STRING record
                    c.kind = BiffCell::Kind::Empty;
                    add(std::move(c));
                    pendingText_ = sheet_.cells.size() - 1;
                    return;
                case 1:
                    c.kind = BiffCell::Kind::Boolean;
                    c.number = r.u8(8) ? 1 : 0;
                    break;
                case 2:
                    c.kind = BiffCell::Kind::Error;
                    c.number = r.u8(8);
                    break;
                default:
                    c.kind = BiffCell::Kind::Empty;
                    break;  // an empty text
            }
        }
        add(std::move(c));
    }

    void formulaText(std::vector<QByteArrayView>& parts) {
        if (!pendingText_)
            return;  // a STRING with no formula before it says nothing of a cell
        BiffCell& c = sheet_.cells[*pendingText_];
        pendingText_.reset();
        if (ctx_.biff8) {
            c.text = Segments(std::move(parts)).unicodeString(true);
        } else {
            Rec whole{kString, parts.front()};
            c.text = ctx_.text(whole, 0, true);
        }
        c.kind = c.text.isEmpty() ? BiffCell::Kind::Empty : BiffCell::Kind::String;
    }

    void add(BiffCell&& c) {
        pendingText_.reset();
        sheet_.cells.push_back(std::move(c));
    }

    const Context& ctx_;
    const std::vector<QString>& strings_;
    BiffSheet& sheet_;
    std::optional<size_t> pendingText_;
};

std::vector<QString> sharedStrings(std::vector<QByteArrayView> parts) {
    Segments in(std::move(parts));
    in.u32();  // references to the table, not needed
    const uint32_t unique = in.u32();
    std::vector<QString> strings;
    // The claimed count only bounds the reading; the strings present make the table.
    for (uint32_t i = 0; i < unique && !in.atEnd(); ++i)
        strings.push_back(in.unicodeString(true));
    return strings;
}

}  // namespace

std::string BiffBook::formatCode(uint16_t xf) const {
    if (xf >= xfFormats.size())
        return "General";
    const uint16_t id = xfFormats[xf];
    if (auto it = formats.find(id); it != formats.end())
        return it->second;
    if (const char* builtin = builtinNumberFormat(id))
        return builtin;
    // The East Asian built-in dates and times have no code of their own in
    // this engine; a date code of the same kind lets the cell read as a date.
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return "yyyy\"年\"m\"月\"d\"日\"";
    return "General";
}

const char* biffErrorText(uint8_t code) {
    switch (code) {
        case 0x00:
            return "#NULL!";
        case 0x07:
            return "#DIV/0!";
        case 0x0F:
            return "#VALUE!";
        case 0x17:
            return "#REF!";
        case 0x1D:
            return "#NAME?";
        case 0x24:
            return "#NUM!";
        default:
            return "#N/A";
    }
}

BiffBook readBiffCells(const QByteArray& stream) {
    Context ctx;
    {
        Records records(stream, 0);
        Rec r;
        if (!records.next(r) || r.type != kBof)
            damaged(QStringLiteral("不是 Excel 工作簿的数据"));
        const uint16_t version = r.u16(0);
        if (version != 0x0600 && version != 0x0500)
            damaged(QStringLiteral("不支持的工作簿版本 0x%1").arg(version, 4, 16, QChar(u'0')));
        ctx.biff8 = version == 0x0600;
        // Excel 95 texts need the code page, which may come after the first of them.
        while (records.next(r) && r.type != kEof)
            if (r.type == kCodePage)
                ctx.codePage = r.u16(0);
    }

    BiffBook book;
    struct Bound {
        uint32_t offset;
        QString name;
    };
    std::vector<Bound> worksheets;
    std::vector<QString> strings;
    Records records(stream, 0);
    Rec r;
    records.next(r);  // the workbook's BOF, checked above
    bool ended = false;
    while (records.next(r)) {
        if (r.type == kEof) {
            ended = true;
            break;
        }
        switch (r.type) {
            case kFilePass:
                throw BiffProtected(QStringLiteral("the workbook is protected by a password"));
            case kDateMode:
                book.date1904 = r.u16(0) != 0;
                break;
            case kFormat: {
                const uint16_t id = r.u16(0);
                book.formats[id] = ctx.text(r, 2, ctx.biff8).toStdString();
                break;
            }
            case kXf:
                book.xfFormats.push_back(r.u16(2));
                break;
            case kBoundSheet:
                // Worksheets only: charts and macro sheets hold no cells to read.
                if (r.u8(5) == 0)
                    worksheets.push_back({r.u32(0), ctx.text(r, 6, false)});
                break;
            case kSst: {
                std::vector<QByteArrayView> parts{r.body};
                records.continues(parts);
                strings = sharedStrings(std::move(parts));
                break;
            }
            default:
                break;
        }
    }
    if (!ended)
        damaged(QStringLiteral("工作簿的全局记录没有结尾"));
    for (const Bound& b : worksheets) {
        BiffSheet sheet{b.name, {}};
        if (b.offset >= uint32_t(stream.size()))
            damaged(QStringLiteral("工作表“%1”的位置超出了工作簿数据").arg(b.name));
        SheetReader(ctx, strings, sheet).read(stream, b.offset);
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

}  // namespace xlsx
