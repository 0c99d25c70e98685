#include "xlsx/BiffCells.h"

#include <QtEndian>
#include <cstring>

#include "xlsx/Error.h"
#include "xlsx/Styles.h"

namespace xlsx {

namespace {

enum Record : uint16_t {
    kFormula = 0x0006, kEof = 0x000A, kDateMode = 0x0022, kFilePass = 0x002F, kBoundSheet = 0x0085,
    kMulRk = 0x00BD, kXf = 0x00E0, kNumber = 0x0203, kBoolErr = 0x0205, kRk = 0x027E, kFormat = 0x041E,
    kBof = 0x0809,
};

struct Reader {
    const QByteArray& data;
    qsizetype pos = 0;
    uint16_t type = 0;
    QByteArray body;

    bool next() {
        if (pos + 4 > data.size()) return false;
        type = qFromLittleEndian<quint16>(data.constData() + pos);
        const quint16 length = qFromLittleEndian<quint16>(data.constData() + pos + 2);
        if (pos + 4 + length > data.size()) throw Error(QStringLiteral("a record runs past the end of the workbook"));
        body = data.mid(pos + 4, length);
        pos += 4 + length;
        return true;
    }
    uint16_t u16(int at) const { return at + 2 <= body.size() ? qFromLittleEndian<quint16>(body.constData() + at) : 0; }
    uint32_t u32(int at) const { return at + 4 <= body.size() ? qFromLittleEndian<quint32>(body.constData() + at) : 0; }
    double f64(int at) const {
        double v = 0;
        if (at + 8 <= body.size()) std::memcpy(&v, body.constData() + at, 8);
        return v;
    }
};

// Characters stored as one byte each (the low bytes of UTF-16) or as UTF-16LE.
QString characters(const QByteArray& body, int at, int count, bool wide) {
    const int bytes = count * (wide ? 2 : 1);
    if (at < 0 || at + bytes > body.size()) return {};
    if (wide) return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData() + at), count);
    return QString::fromLatin1(body.constData() + at, count);
}

std::string formatText(const Reader& r) {
    const int count = r.u16(2);
    const uint8_t flags = r.body.size() > 4 ? uint8_t(r.body[4]) : 0;
    int at = 5;
    if (flags & 0x08) at += 2;  // count of formatting runs
    if (flags & 0x04) at += 4;  // size of the phonetic block
    return characters(r.body, at, count, flags & 0x01).toStdString();
}

QString sheetName(const Reader& r) {
    const int count = r.body.size() > 6 ? uint8_t(r.body[6]) : 0;
    const bool wide = r.body.size() > 7 && (uint8_t(r.body[7]) & 0x01);
    return characters(r.body, 8, count, wide);
}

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

void readCell(const Reader& r, std::vector<BiffCell>& cells) {
    BiffCell c;
    c.row = r.u16(0);
    c.column = r.u16(2);
    c.xf = r.u16(4);
    switch (r.type) {
    case kNumber: c.number = r.f64(6); break;
    case kRk: c.number = rkNumber(r.u32(6)); break;
    case kBoolErr:
        c.kind = r.body.size() > 7 && r.body[7] ? BiffCell::Kind::Error : BiffCell::Kind::Boolean;
        c.number = r.body.size() > 6 ? uint8_t(r.body[6]) : 0;
        break;
    case kFormula: c.kind = BiffCell::Kind::Formula; break;
    case kMulRk: {
        const int pairs = (int(r.body.size()) - 6) / 6;
        for (int i = 0; i < pairs; ++i) {
            BiffCell m;
            m.row = c.row;
            m.column = uint16_t(c.column + i);
            m.xf = r.u16(4 + 6 * i);
            m.number = rkNumber(r.u32(6 + 6 * i));
            cells.push_back(m);
        }
        return;
    }
    default: return;
    }
    cells.push_back(c);
}

void readSheet(const QByteArray& stream, uint32_t offset, BiffSheet& sheet) {
    Reader r{stream, qsizetype(offset), 0, {}};
    int depth = 0;
    while (r.next()) {
        if (r.type == kBof) ++depth;
        else if (r.type == kEof && --depth <= 0) return;
        else if (depth == 1) readCell(r, sheet.cells);
    }
}

}  // namespace

std::string BiffBook::formatCode(uint16_t xf) const {
    if (xf >= xfFormats.size()) return "General";
    const uint16_t id = xfFormats[xf];
    if (auto it = formats.find(id); it != formats.end()) return it->second;
    const char* builtin = builtinNumberFormat(id);
    return builtin ? builtin : "General";
}

const char* biffErrorText(uint8_t code) {
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    default: return "#N/A";
    }
}

BiffBook readBiffCells(const QByteArray& stream) {
    BiffBook book;
    struct Bound {
        uint32_t offset;
        QString name;
    };
    std::vector<Bound> worksheets;
    Reader r{stream, 0, 0, {}};
    while (r.next()) {
        if (r.type == kEof) break;  // end of the workbook globals
        switch (r.type) {
        case kFilePass: throw Error(QStringLiteral("the workbook is protected by a password"));
        case kDateMode: book.date1904 = r.u16(0) != 0; break;
        case kFormat: book.formats[r.u16(0)] = formatText(r); break;
        case kXf: book.xfFormats.push_back(r.u16(2)); break;
        case kBoundSheet:
            if (r.body.size() > 5 && r.body[5] == 0) worksheets.push_back({r.u32(0), sheetName(r)});
            break;
        default: break;
        }
    }
    for (const Bound& b : worksheets) {
        BiffSheet sheet{b.name, {}};
        if (b.offset < uint32_t(stream.size())) readSheet(stream, b.offset, sheet);
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

}  // namespace xlsx
