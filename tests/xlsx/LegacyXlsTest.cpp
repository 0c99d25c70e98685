// Legacy .xls workbooks read by our own record reader. No spreadsheet program
// is at hand to make them, so each workbook is written here record by record
// and wrapped in a compound file: the kinds of cells Excel 97–2003 and 95
// store, and damaged workbooks that must be refused without a crash.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/xlsx/WorkbookTestSupport.h"
#include "xlsx/Error.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

using namespace Qt::StringLiterals;

namespace {

// Keeps the low 16 bits of v, little-endian, so a row of 65535 still fits in cellHead.
QByteArray le16(unsigned v) {
    const quint16 x = qToLittleEndian<quint16>(quint16(v));
    return QByteArray(reinterpret_cast<const char*>(&x), 2);
}
QByteArray le32(quint32 v) {
    const quint32 x = qToLittleEndian<quint32>(v);
    return QByteArray(reinterpret_cast<const char*>(&x), 4);
}
// Copies the double's IEEE bits unchanged and writes them little-endian, as number cells and
// formula results store them.
QByteArray f64(double d) {
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    const quint64 x = qToLittleEndian<quint64>(bits);
    return QByteArray(reinterpret_cast<const char*>(&x), 8);
}
// One little-endian code unit per QChar, with no length and no terminator; callers add those where
// the format needs them.
QByteArray utf16(const QString& s) {
    QByteArray out;
    for (QChar c : s)
        out += le16(c.unicode());
    return out;
}
// The length field counts only the body. The "record running past the stream" case writes this
// header by hand so that it can lie.
QByteArray record(unsigned type, const QByteArray& body) { return le16(type) + le16(unsigned(body.size())) + body; }
// Row and column are zero-based here; the reader reports cellHead(5, 0, 1) as row 6, column 1.
QByteArray cellHead(unsigned row, unsigned column, unsigned xf = 0) { return le16(row) + le16(column) + le16(xf); }

// A string as cells and the shared string table hold it: 16-bit length,
// flags, UTF-16 characters.
QByteArray wideString(const QString& s) { return le16(unsigned(s.size())) + '\x01' + utf16(s); }

// RK: a 30-bit integer or the high bits of a double, optionally hundredths.
quint32 rkInt(int v, bool hundredths = false) { return (quint32(v) << 2) | 2u | (hundredths ? 1u : 0u); }
// Keeps the upper 32 bits of the double and clears their two low bits for the flags, so it is
// exact only when everything dropped is zero, as for 1234.0 and 0.5. rkInt instead shifts left by
// two and sets bit 1: rkInt(42) is 170, and rkInt(-325, true) reads back as -3.25.
quint32 rkDouble(double d, bool hundredths = false) {
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    return (quint32(bits >> 32) & 0xFFFFFFFCu) | (hundredths ? 1u : 0u);
}

// A workbook stream: globals, then each sheet's records between BOF and EOF.
struct Biff {
    // False gives the 0x0500 BOF that the Excel 95 test uses.
    bool biff8 = true;
    // Any nonzero value overrides both formats; the "unknown version" case sets 0x0400.
    unsigned version = 0;  // the BOF's version when not the format's own
    QByteArray globals;    // records after the BOF, before the sheet list
    struct Sheet {
        QByteArray nameBytes;  // the name as BOUNDSHEET holds it, length included
        QByteArray records;
    };
    // This order is the sheet list's order, and so the order of sheetNames() and of sheet(1).
    std::vector<Sheet> sheets;

    // A BIFF8 BOF body is 16 bytes and a BIFF5 one 8 bytes; an override always writes 16.
    QByteArray bof(unsigned kind) const {
        if (version)
            return record(0x0809, le16(version) + le16(kind) + QByteArray(12, '\0'));
        return biff8 ? record(0x0809, le16(0x0600) + le16(kind) + le16(0) + le16(0) + le32(0) + le32(0))
                     : record(0x0809, le16(0x0500) + le16(kind) + le16(0) + le16(0));
    }
    QByteArray stream() const {
        // Builds the globals: the workbook BOF (kind 0x0005), the given records, one sheet-list
        // record per sheet with the absolute offset of that sheet's BOF, and EOF.
        auto globalsWith = [&](const std::vector<quint32>& offsets) {
            QByteArray g = bof(0x0005) + globals;
            for (size_t i = 0; i < sheets.size(); ++i)
                g += record(0x0085, le32(offsets[i]) + '\0' + '\0' + sheets[i].nameBytes);
            return g + record(0x000A, {});
        };
        std::vector<quint32> offsets(sheets.size());
        // The globals' size does not depend on the offset values, so building them once with zeros
        // gives the exact position where the first sheet's BOF will start.
        quint32 at = quint32(globalsWith(offsets).size());
        QByteArray bodies;
        for (size_t i = 0; i < sheets.size(); ++i) {
            // For example, with 300 bytes of globals sheet 0 starts at 300, and sheet 1 starts at
            // 300 plus sheet 0's BOF, records and EOF.
            offsets[i] = at + quint32(bodies.size());
            bodies += bof(0x0010) + sheets[i].records + record(0x000A, {});
        }
        // The second build uses the real offsets and has the same length as the first.
        return globalsWith(offsets) + bodies;
    }
};

// A compound file of one stream: header, one FAT sector, one directory
// sector, then the stream, padded with zeros after its last record to 4096
// bytes so that it lives in regular sectors and no mini stream is needed.
// `damage` may change the FAT.
QByteArray compoundFile(QByteArray stream, const QString& streamName,
                        const std::function<void(std::vector<quint32>&)>& damage = {}) {
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF;
    // Rounds up to whole 512-byte sectors with a floor of 4096: a 700-byte stream grows to 4096,
    // and a 4100-byte one to 4608.
    stream.append(QByteArray(std::max<qsizetype>(4096, (stream.size() + 511) / 512 * 512) - stream.size(), '\0'));
    const quint32 size = quint32(stream.size());
    // Because of the floor there are at least eight stream sectors.
    const quint32 sectors = quint32(stream.size() / 512);
    // The single FAT sector has 128 entries, and sectors 0 and 1 are taken by the FAT and the
    // directory.
    if (sectors + 2 > 128)
        qFatal("test stream too long for one FAT sector");

    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    header.replace(0x18, 2, le16(0x003E));
    header.replace(0x1A, 2, le16(3));
    header.replace(0x1C, 2, le16(0xFFFE));
    header.replace(0x1E, 2, le16(9));
    header.replace(0x20, 2, le16(6));
    header.replace(0x2C, 4, le32(1));  // FAT sectors
    header.replace(0x30, 4, le32(1));  // first directory sector
    // This field holds 4096, the same figure as the padding floor above.
    header.replace(0x38, 4, le32(4096));
    header.replace(0x3C, 4, le32(kEnd));
    header.replace(0x44, 4, le32(kEnd));
    // Only the first of the 109 FAT slots in the header is used; it points at sector 0, the FAT
    // that follows the header.
    for (int i = 0; i < 109; ++i)
        header.replace(0x4C + 4 * i, 4, le32(i == 0 ? 0 : kFree));

    std::vector<quint32> fat(128, kFree);
    fat[0] = 0xFFFFFFFD;  // the FAT itself
    fat[1] = kEnd;        // the directory
    // Stream sector s is file sector 2 + s, and each links to the next. Eight sectors occupy 2 to
    // 9, with fat[9] = kEnd. The damage cases rewrite fat[4] and fat[5] inside this chain.
    for (quint32 s = 0; s < sectors; ++s)
        fat[2 + s] = s + 1 < sectors ? 3 + s : kEnd;
    // The damage runs after the chain is built and before it is written, so it can change any
    // link.
    if (damage)
        damage(fat);
    QByteArray fatSector;
    for (quint32 v : fat)
        fatSector += le32(v);

    // Writes one 128-byte directory entry. The name length is in bytes and includes the
    // terminator, so "Workbook" gives 18. Both sibling links are left free.
    auto entry = [](const QString& name, int type, quint32 start, quint32 bytes, quint32 child) {
        QByteArray e(128, '\0');
        e.replace(0, name.size() * 2, utf16(name));
        e.replace(64, 2, le16(unsigned(name.size() + 1) * 2));
        e[66] = char(type);
        e[67] = 1;  // black
        e.replace(68, 12, le32(kFree) + le32(kFree) + le32(child));
        e.replace(116, 4, le32(start));
        e.replace(120, 4, le32(bytes));
        return e;
    };
    // The root's child is entry 1, the stream, which starts at sector 2 with the padded size.
    QByteArray directory = entry(u"Root Entry"_s, 5, kEnd, 0, 1) + entry(streamName, 2, 2, size, kFree);
    // Two entries make 256 bytes, padded here to one full sector.
    directory.append(QByteArray(512 - directory.size(), '\0'));
    // The parts follow the header's layout: FAT in sector 0, directory in sector 1, stream from
    // sector 2.
    return header + fatSector + directory + stream;
}

// The file is truncated on open, so the loops that reuse one name overwrite the previous workbook.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes, const QString& name = u"book.xls"_s) {
    const QString path = dir.path() + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the test workbook");
    f.write(bytes);
    return path;
}

// The shared string table: a wide string; a rich-text string with phonetic
// data whose runs are cut by the first CONTINUE (no width byte there); a
// string whose characters switch from one byte to two at the second CONTINUE.
QByteArray sharedStrings() {
    // Three wide characters with two formatting runs and 6 bytes of phonetic data; the counts come
    // before the text as the flags require.
    const QByteArray rich = le16(3) + '\x0D' + le16(2) + le32(6) + utf16(u"富文本"_s);
    // The two runs take 8 bytes. Three stay in the first record and five open the CONTINUE with no
    // width byte before them, since they are not characters.
    const QByteArray runs = le16(0) + le16(1) + le16(2) + le16(0);
    const QByteArray phonetic("\x01\x02\x03\x04\x05\x06", 6);
    // 6 references to 4 unique strings; the four cells of row 0 use indexes 0 to 3.
    QByteArray sst = record(0x00FC, le32(6) + le32(4) + wideString(u"粮库甲"_s) + rich + runs.left(3));
    // After the runs and phonetic bytes, "abc" begins a string declared as 5 one-byte characters,
    // of which only 3 fit here.
    sst += record(0x003C, runs.mid(3) + phonetic + le16(5) + '\x00' + QByteArray("abc"));
    // The width byte 1 at the start of this CONTINUE switches the last two characters to UTF-16,
    // giving "abc储粮"; "end" then follows as the fourth string.
    sst += record(0x003C, '\x01' + utf16(u"储粮"_s) + le16(3) + '\x00' + QByteArray("end"));
    return sst;
}

// Every kind of cell a BIFF8 sheet stores.
Biff cellKinds() {
    Biff b;
    // This is the same record type the Excel 95 test fills with the workbook's code page.
    b.globals = record(0x0042, le16(1200));
    b.globals += record(0x041E, le16(164) + wideString(u"yyyy/mm/dd"_s));
    b.globals += record(0x041E, le16(165) + wideString(u"0.0\"d\""_s));  // a d in quotes: no date
    // Four XFs, indexes 0 to 3, which point at formats 0, 31, 164 and 165; a cell picks one
    // through the third field of cellHead.
    for (unsigned id : {0u, 31u, 164u, 165u})
        b.globals += record(0x00E0, le16(0) + le16(id) + QByteArray(16, '\0'));
    b.globals += sharedStrings();

    // A sheet name of 2 characters, with flag byte 1 marking UTF-16.
    QByteArray& s = b.sheets.emplace_back(Biff::Sheet{'\x02' + QByteArray(1, '\x01') + utf16(u"数据"_s), {}}).records;
    for (unsigned i = 0; i < 4; ++i)
        s += record(0x00FD, cellHead(0, i) + le32(i));
    // 42, -325 in hundredths and 1234.0 in hundredths read back as 42, -3.25 and 12.34.
    s += record(0x027E, cellHead(1, 0) + le32(rkInt(42)));
    s += record(0x027E, cellHead(1, 1) + le32(rkInt(-325, true)));
    s += record(0x027E, cellHead(1, 2) + le32(rkDouble(1234.0, true)));
    // Row 2, from column 0 to column 2, three XF-and-RK pairs: 1, 1.5 and 0.5.
    s += record(0x00BD, le16(2) + le16(0) + le16(0) + le32(rkInt(1)) + le16(0) + le32(rkInt(150, true)) + le16(0) +
                            le32(rkDouble(0.5)) + le16(2));
    // A value byte and then a flag: 1/0 reads TRUE, 0/0 reads FALSE, and 7 with flag 1 reads
    // #DIV/0!.
    s += record(0x0205, cellHead(3, 0) + '\x01' + '\x00');
    s += record(0x0205, cellHead(3, 1) + '\x00' + '\x00');
    s += record(0x0205, cellHead(3, 2) + '\x07' + '\x01');
    // The 8 zero bytes that follow the result in each formula record below.
    const QByteArray formulaTail = le16(0) + le32(0) + le16(0);
    // Builds an 8-byte result whose last two bytes are 0xFFFF, so it is read as a kind byte and a
    // value byte, not a double. By the expectations, kind 0 is text in a later record, 1 a
    // boolean, 2 an error and 3 an empty text.
    auto special = [](int type, int value) {
        return QByteArray(1, char(type)) + '\0' + char(value) + QByteArray(3, '\0') + le16(0xFFFF);
    };
    s += record(0x0006, cellHead(4, 0) + f64(84) + formulaTail);
    s += record(0x0006, cellHead(4, 1) + special(0, 0) + formulaTail);
    // A record of another kind sits between the formula and its text; the reader must skip it and
    // still attach the text to the cell.
    s += record(0x04BC, QByteArray(8, '\0'));  // a shared formula between a formula and its text
    // The text declares 2 wide characters but holds only the first; the CONTINUE after it starts
    // with its own width byte and supplies 果.
    s += record(0x0207, le16(2) + '\x01' + utf16(u"结果"_s).left(2));
    s += record(0x003C, '\x01' + utf16(u"果"_s));
    s += record(0x0006, cellHead(4, 2) + special(1, 1) + formulaTail);  // TRUE() as saved by Calc
    s += record(0x0006, cellHead(4, 3) + special(2, 0x2A) + formulaTail);
    s += record(0x0006, cellHead(4, 4) + special(3, 0) + formulaTail);  // an empty text
    s += record(0x0006, cellHead(4, 5) + f64(0) + formulaTail);
    // XF 1 is format 31, so 45296.5 reads as a date with a time, "2024-01-05 12:00:00".
    s += record(0x0203, cellHead(5, 0, 1) + f64(45296.5));
    // Format 164 is written with slashes, yet the cell reads as "2024-01-05", the same form as row
    // 6, column 1.
    s += record(0x0203, cellHead(5, 1, 2) + f64(45296));
    // The d in quotes does not make format 165 a date, so 3 stays "3".
    s += record(0x0203, cellHead(5, 2, 3) + f64(3));
    s += record(0x0204, cellHead(6, 0) + wideString(u"标签"_s));
    s += record(0x0201, cellHead(6, 3));
    // Row 6, columns 4 to 5, two XFs: cells that exist but hold nothing.
    s += record(0x00BE, le16(6) + le16(4) + le16(0) + le16(0) + le16(5));
    // The largest zero-based row and column, which the reader reports as 65536 and 256.
    s += record(0x0203, cellHead(65535, 255) + f64(7));
    return b;
}

TEST(LegacyXls, EveryKindOfCellReads) {
    QTemporaryDir dir;
    xlsx::Workbook book = xlsx::Workbook::open(writeFile(dir, compoundFile(cellKinds().stream(), u"Workbook"_s)));
    // A workbook read from .xls is opened read-only.
    EXPECT_TRUE(book.isReadOnly());
    ASSERT_EQ(book.sheetNames(), QStringList{u"数据"_s});
    xlsx::Worksheet& s = book.sheet(1);
    struct Expect {
        int row, column;
        const char* text;
        bool formula = false;
    } cells[] = {
        {1, 1, "粮库甲"},
        {1, 2, "富文本"},
        {1, 3, "abc储粮"},
        {1, 4, "end"},
        {2, 1, "42"},
        {2, 2, "-3.25"},
        {2, 3, "12.34"},
        {3, 1, "1"},
        {3, 2, "1.5"},
        {3, 3, "0.5"},
        {4, 1, "TRUE"},
        {4, 2, "FALSE"},
        {4, 3, "#DIV/0!"},
        {5, 1, "84", true},
        {5, 2, "结果", true},
        {5, 3, "TRUE", true},
        {5, 4, "#N/A", true},
        {5, 5, "", true},
        {5, 6, "", true},  // a zero result may be a text never stored
        {6, 1, "2024-01-05 12:00:00"},
        {6, 2, "2024-01-05"},
        {6, 3, "3"},
        {7, 1, "标签"},
        {7, 4, ""},
        {7, 5, ""},
        {65536, 256, "7"},
    };
    for (const Expect& e : cells) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(s.text(e.row, e.column), QString::fromUtf8(e.text));
        // Only the cells marked formula in the table report one; plain cells must not.
        EXPECT_EQ(s.hasFormula(e.row, e.column), e.formula);
    }
    // The formula whose result is an empty text counts as an empty cell.
    EXPECT_TRUE(s.isEmpty(5, 5));
}

TEST(LegacyXls, Excel95TextsInTheWorkbookCodePage) {
    struct Case {
        unsigned codePage;
        const char* encoding;
        const char* sheet;
        const char* label;
    } cases[] = {
        {936, "GBK", "数据表", "粮食仓储"},
        {950, "Big5", "資料表", "糧食倉儲"},
        {1252, "windows-1252", "Données", "Café"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        // Each case encodes the sheet name and the label in its own code page, the way Excel 95
        // stores them.
        QStringEncoder encode(c.encoding);
        const QByteArray sheetName = encode(QString::fromUtf8(c.sheet));
        const QByteArray label = encode(QString::fromUtf8(c.label));
        Biff b;
        b.biff8 = false;
        b.globals = record(0x0042, le16(c.codePage));
        // A BIFF5 format string has a one-byte length, here 10 for "yyyy-mm-dd", followed by 8-bit
        // text.
        b.globals += record(0x041E, le16(164) + char(10) + QByteArray("yyyy-mm-dd"));
        for (unsigned id : {0u, 164u})
            b.globals += record(0x00E0, le16(0) + le16(id) + QByteArray(12, '\0'));
        // An Excel 95 label has a 16-bit length and code-page bytes, with no flag byte.
        QByteArray cells = record(0x0204, cellHead(0, 0) + le16(unsigned(label.size())) + label);
        cells += record(0x0203, cellHead(0, 1, 1) + f64(45296));
        // A formula whose first result byte is 0, with 0xFFFF at the end, takes its value from the
        // next record, which holds the label again; (1, 3) must therefore read as the label.
        cells += record(0x0006, cellHead(0, 2) + QByteArray(1, '\0') + QByteArray(5, '\0') + le16(0xFFFF) + le16(0) +
                                    le32(0) + le16(0));
        cells += record(0x0207, le16(unsigned(label.size())) + label);
        // A one-byte length followed by the name's code-page bytes.
        b.sheets.push_back({char(sheetName.size()) + sheetName, cells});
        b.sheets.push_back({QByteArray("\x06Sheet2"), {}});
        // This stream is named "Book", not "Workbook", and must still be found.
        xlsx::Workbook book = xlsx::Workbook::open(writeFile(dir, compoundFile(b.stream(), u"Book"_s)));
        EXPECT_EQ(book.sheetNames(), QStringList({QString::fromUtf8(c.sheet), u"Sheet2"_s}));
        EXPECT_EQ(book.sheet(1).text(1, 1), QString::fromUtf8(c.label));
        EXPECT_EQ(book.sheet(1).text(1, 2), u"2024-01-05"_s);
        EXPECT_EQ(book.sheet(1).text(1, 3), QString::fromUtf8(c.label));
    }
}

TEST(LegacyXls, DamagedWorkbooksAreRefusedNotRead) {
    struct Case {
        const char* what;
        std::function<void(Biff&)> damage;
        // Damage to the compound file's FAT is optional; the empty default leaves the chain as
        // built.
        std::function<void(std::vector<quint32>&)> fat = {};
    } cases[] = {
        {"shared string table cut inside a string",
         [](Biff& b) { b.globals = record(0x00FC, le32(1) + le32(1) + le16(5) + '\x01' + utf16(u"粮库"_s)); }},
        {"cell text longer than its record",
         [](Biff& b) { b.sheets[0].records += record(0x0204, cellHead(8, 0) + le16(200) + '\x01' + utf16(u"粮"_s)); }},
        {"text longer than the record by half a character",
         [](Biff& b) {
             // Two wide characters are declared, but the record holds one character and one stray
             // byte: 3 of the 4 bytes.
             b.sheets[0].records += record(0x0204, cellHead(8, 0) + le16(2) + '\x01' + utf16(u"粮"_s) + 'x');
         }},
        {"cell past the last column",
         [](Biff& b) { b.sheets[0].records += record(0x0203, cellHead(8, 300) + f64(1)); }},
        {"MULRK claiming more cells than it holds",
         [](Biff& b) {
             // The columns run from 0 to 9, which is ten cells, but only two XF-and-RK pairs
             // follow.
             b.sheets[0].records +=
                 record(0x00BD, le16(8) + le16(0) + le16(0) + le32(rkInt(1)) + le16(0) + le32(rkInt(2)) + le16(9));
         }},
        {"MULRK running past the last column",
         [](Biff& b) {
             // The columns run from 255 to 256, one past the last column, like the 300 in the case
             // above.
             b.sheets[0].records +=
                 record(0x00BD, le16(8) + le16(255) + le16(0) + le32(rkInt(1)) + le16(0) + le32(rkInt(2)) + le16(256));
         }},
        {"shared string index past the table",
         [](Biff& b) { b.sheets[0].records += record(0x00FD, cellHead(8, 0) + le32(4)); }},
        {"record running past the stream",
         [](Biff& b) { b.sheets[0].records += le16(0x0203) + le16(0xFFF0) + cellHead(8, 0); }},
        {"cell record too short",
         [](Biff& b) { b.sheets[0].records += record(0x0203, cellHead(8, 0) + QByteArray("\x01\x02", 2)); }},
        {"sheet that never ends",
         [](Biff& b) { b.sheets[0].records += record(0x0809, le16(0x0600) + le16(0x20) + QByteArray(12, '\0')); }},
        {"unknown version", [](Biff& b) { b.version = 0x0400; }},
        {"loop in the FAT chain", [](Biff&) {}, [](std::vector<quint32>& fat) { fat[5] = 3; }},
        {"FAT chain pointing past the FAT", [](Biff&) {}, [](std::vector<quint32>& fat) { fat[4] = 0x00FFFFF0; }},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the full valid workbook, so the damage alone decides the refusal.
        Biff b = cellKinds();
        c.damage(b);
        // The FAT damage goes straight to compoundFile; the others have already changed b.
        const QString path = writeFile(dir, compoundFile(b.stream(), u"Workbook"_s, c.fat), u"broken.xls"_s);
        try {
            // Opening must throw. Returning normally is a failure, and any other exception escapes
            // the test.
            xlsx::Workbook::open(path);
            ADD_FAILURE() << "opened";
        } catch (const xlsx::Error& e) {
            // Every refusal names the file in a fixed prefix before the reason.
            EXPECT_TRUE(e.message().startsWith(u"工作簿“broken.xls”已损坏："_s)) << e.message().toStdString();
        }
    }
}

TEST(LegacyXls, TextResultCalcDidNotStoreIsNoResult) {
    // Calc saved CONCATENATE("a";"b") with the number 0 in place of its text
    // "ab" and no text after it: the cell has a formula and no value, not 0.
    xlsx::Workbook book = xlsx::Workbook::open(wbtest::fixture(u"exchange-formula.xls"_s));
    EXPECT_TRUE(book.sheet(u"Data"_s).hasFormula(2, 2));
    // The formula is kept while the cell reads as empty, so the stored 0 is not shown as the
    // cell's value.
    EXPECT_TRUE(book.sheet(u"Data"_s).isEmpty(2, 2));
}

}  // namespace
