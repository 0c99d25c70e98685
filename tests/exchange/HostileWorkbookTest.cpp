// Workbooks that reach the edge of the sheet with formats only, or carry
// values that cannot be read: the first must cost what their values cost,
// the second must be refused with the sheet and the cell named, never read
// as empty cells.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <vector>

#include "exchange/ExchangeError.h"
#include "exchange/WorkbookExport.h"
#include "exchange/WorkbookImport.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/xlsx/WorkbookTestSupport.h"
#include "xlsx/Workbook.h"

using namespace Qt::StringLiterals;

namespace {

const char* kTwoFormats =
    "<fonts count=\"1\"><font><sz val=\"11\"/></font></fonts>"
    "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
    "<borders count=\"1\"><border/></borders>"
    "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\"/></cellXfs>";

// A one-sheet package whose sheet is called "企业", as the data workbook's first sheet is.
std::map<std::string, std::string> enterpriseSheet(const std::string& sheetData, const std::string& sst = "") {
    auto parts = wbtest::package(sheetData, sst, kTwoFormats);
    std::string& workbook = parts["xl/workbook.xml"];
    workbook.replace(workbook.find("name=\"Data\""), 11, "name=\"企业\"");
    return parts;
}

// The message the workbook is refused with; "(opened)" when it is not.
QString refusal(const QString& path) {
    try {
        xlsx::Workbook::open(path);
    } catch (const xlsx::Error& e) {
        return e.message();
    }
    return u"(opened)"_s;
}

std::vector<int> valueRows(const xlsx::Worksheet& s) {
    std::vector<int> rows;
    for (int r = s.nextValueRow(0); r; r = s.nextValueRow(r))
        rows.push_back(r);
    return rows;
}

std::vector<int> valueColumns(const xlsx::Worksheet& s, int row) {
    std::vector<int> columns;
    for (int c = s.nextValueColumn(row, 0); c; c = s.nextValueColumn(row, c))
        columns.push_back(c);
    return columns;
}

}  // namespace

TEST(HostileWorkbook, FormatsReachingTheSheetEdgeAreSkippedByTheValueWalk) {
    // Every bound a file names points at the sheet's last row and column: the
    // dimension, a style over every column, a styled row at the bottom, an
    // empty formatted cell in the last column. Only rows 1, 2, 5 and 7 hold
    // anything (7 a formula whose result the file does not carry).
    const std::string sheet =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"2\" s=\"1\" customFormat=\"1\"><c r=\"A2\" s=\"1\" t=\"s\"><v>2</v></c><c "
        "r=\"B2\"><v>3.5</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" s=\"1\"/><c r=\"C3\" s=\"1\"/></row>"
        "<row r=\"4\"/>"
        "<row r=\"5\"><c r=\"A5\" s=\"1\"/><c r=\"B5\"><v>7</v></c><c r=\"XFD5\" s=\"1\"/></row>"
        "<row r=\"7\"><c r=\"C7\"><f>B5*2</f></c></row>"
        "<row r=\"1048576\" s=\"1\" customFormat=\"1\" ht=\"20\" customHeight=\"1\"/>";
    auto parts = enterpriseSheet(sheet, "<si><t>qymc</t></si><si><t>qyzzjgdm</t></si><si><t>粮库甲</t></si>");
    std::string& xml = parts["xl/worksheets/sheet1.xml"];
    xml.replace(xml.find("<sheetData>"), 11,
                "<dimension ref=\"A1:XFD1048576\"/><cols><col min=\"1\" max=\"16384\" width=\"9\" style=\"1\"/></cols>"
                "<sheetData>");
    const QString path = wbtest::outputFile(u"hostile-edge-formats.xlsx"_s);
    wbtest::writeZip(path, parts);

    xlsx::Workbook book = xlsx::Workbook::open(path);
    xlsx::Worksheet& s = book.sheet(u"企业"_s);
    // The used range still reaches the formats, as the spreadsheet shows it.
    EXPECT_EQ(s.lastUsedRow(), 1048576);
    EXPECT_EQ(s.lastUsedColumn(), 16384);
    EXPECT_EQ(valueRows(s), (std::vector<int>{1, 2, 5, 7}));
    EXPECT_EQ(valueColumns(s, 1), (std::vector<int>{1, 2}));
    EXPECT_EQ(valueColumns(s, 5), (std::vector<int>{2}));
    EXPECT_EQ(valueColumns(s, 7), (std::vector<int>{3}));
    EXPECT_TRUE(valueColumns(s, 3).empty());
    EXPECT_TRUE(valueColumns(s, 1048576).empty());
    EXPECT_EQ(s.nextValueRow(-5), 1);
    EXPECT_EQ(s.nextValueRow(3), 5);
    EXPECT_EQ(s.nextValueRow(7), 0);
    EXPECT_EQ(s.nextValueColumn(2, -1), 1);
    EXPECT_EQ(s.text(2, 1), u"粮库甲"_s);
    EXPECT_EQ(s.text(5, 2), u"7"_s);

    // A value cleared by a writer leaves its cell behind; the walk passes it.
    s.setValue(2, 1, QString());
    s.setValue(9, 4, u"x"_s);
    EXPECT_EQ(valueRows(s), (std::vector<int>{1, 2, 5, 7, 9}));
    EXPECT_EQ(valueColumns(s, 2), (std::vector<int>{2}));
    s.setValue(2, 2, QString());
    EXPECT_EQ(valueRows(s), (std::vector<int>{1, 5, 7, 9}));

    // The formats at the edge survive a save.
    const QString saved = wbtest::outputFile(u"hostile-edge-formats-saved.xlsx"_s);
    book.saveAs(saved);
    xlsx::Workbook again = xlsx::Workbook::open(saved);
    EXPECT_EQ(again.sheet(1).lastUsedRow(), 1048576);
    EXPECT_EQ(again.sheet(1).rowHeight(1048576), 20);
    EXPECT_EQ(valueRows(again.sheet(1)), (std::vector<int>{1, 5, 7, 9}));
}

TEST(HostileWorkbook, NumberCellsHoldOnlyNumbers) {
    QTemporaryDir dir;
    const QString path = dir.path() + u"/numbers.xlsx"_s;
    auto withValue = [&](const std::string& v) {
        // C3 carries the value; B4, written without a reference, the same.
        wbtest::writeZip(path, enterpriseSheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                               "<row r=\"3\"><c r=\"C3\" s=\"1\"><v>" +
                                               v + "</v></c></row>"));
    };
    struct Readable {
        const char* value;
        const char* text;
    } readable[] = {
        {"1", "1"},
        {"-2.5", "-2.5"},
        {"1E3", "1000"},
        {"0.1e-2", "0.001"},
        {" 12 ", "12"},
        {"\n 12\t", "12"},
        {"+7", "7"},
        {".5", "0.5"},
        {"5.", "5"},
        {"-0", "0"},
        {"1.7976931348623157e308", "1.79769313486232e+308"},
        {"1e-400", "0"},
        {"-0.0000e999", "0"},
        {"123456789012345", "123456789012345"},
    };
    for (const Readable& c : readable) {
        SCOPED_TRACE(c.value);
        withValue(c.value);
        xlsx::Workbook book = xlsx::Workbook::open(path);
        EXPECT_TRUE(book.sheet(1).isNumber(3, 3));
        EXPECT_EQ(book.sheet(1).text(3, 3), QString::fromUtf8(c.text));
    }
    // <v/> is how some writers leave a cell empty: empty, not damaged.
    withValue("");
    EXPECT_TRUE(xlsx::Workbook::open(path).sheet(1).isEmpty(3, 3));

    const char* damaged[] = {"NaN",  "nan", "INF", "-INF", "inf",  "Infinity", "1e400", "-1e400", "12abc", "1,234",
                             "0x10", "1e",  "-",   ".",    "1..2", "1e+",      "１２",  "12 34",  "1_000"};
    for (const char* v : damaged) {
        SCOPED_TRACE(v);
        withValue(v);
        EXPECT_EQ(refusal(path),
                  u"工作表“企业”单元格 C3 的数值“%1”不是有效的数字，工作簿已损坏"_s.arg(QString::fromUtf8(v)));
    }
    // A cell without a reference is named by where it stands; a long value is cut short.
    wbtest::writeZip(path,
                     enterpriseSheet("<row r=\"4\"><c><v>1</v></c><c><v>" + std::string(500, '9') + "x</v></c></row>"));
    EXPECT_EQ(refusal(path), u"工作表“企业”单元格 B4 的数值“%1…”不是有效的数字，工作簿已损坏"_s.arg(QString(40, u'9')));
}

TEST(HostileWorkbook, SharedStringBeyondTheTableIsDamageNotAnEmptyCell) {
    QTemporaryDir dir;
    const QString path = dir.path() + u"/strings.xlsx"_s;
    const std::string oneString = "<si><t>粮库甲</t></si>";
    struct Case {
        const char* index;
        const char* shown;
    } cases[] = {{"99999", "99999"}, {"1", "1"}, {"-1", "-1"}, {"0x", "0x"}, {"4294967296", "4294967296"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        wbtest::writeZip(path, enterpriseSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                                               "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" t=\"s\"><v>" +
                                                   std::string(c.index) + "</v></c></row>",
                                               oneString));
        EXPECT_EQ(refusal(path),
                  u"工作表“企业”单元格 B2 引用了不存在的共享字符串 %1，工作簿已损坏"_s.arg(QString::fromUtf8(c.shown)));
    }
    // A workbook that lost its shared-string part altogether.
    auto parts = enterpriseSheet("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>", oneString);
    parts.erase("xl/sharedStrings.xml");
    wbtest::writeZip(path, parts);
    EXPECT_EQ(refusal(path), u"工作表“企业”单元格 A2 引用了不存在的共享字符串 0，工作簿已损坏"_s);
    // The last string of the table, written with white space around its number, still reads.
    wbtest::writeZip(path, enterpriseSheet("<row r=\"2\"><c r=\"A2\" t=\"s\"><v> 0\n</v></c></row>", oneString));
    EXPECT_EQ(xlsx::Workbook::open(path).sheet(1).text(2, 1), u"粮库甲"_s);
}

TEST(HostileWorkbook, LegacyNumberRecordWithoutANumberIsDamage) {
    // legacy-values.xls keeps 42 and -3.25 in one MULRK record of row 1;
    // -3.25 is the RK value -325 / 100. Its bits are replaced by those of NaN.
    QFile original(wbtest::fixture(u"legacy-values.xls"_s));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    const QString sheetName = xlsx::Workbook::open(original.fileName()).sheet(1).name();
    qint32 rk = qToLittleEndian<qint32>((-325 << 2) | 3);
    const QByteArray minus325(reinterpret_cast<const char*>(&rk), 4);
    ASSERT_EQ(bytes.count(minus325), 1);
    const quint32 nan = qToLittleEndian<quint32>(0x7FF80000u);
    bytes.replace(bytes.indexOf(minus325), 4, QByteArray(reinterpret_cast<const char*>(&nan), 4));
    QTemporaryDir dir;
    const QString path = dir.path() + u"/nan.xls"_s;
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    EXPECT_EQ(refusal(path), u"工作表“%1”单元格 D1 的数值不是有效的数字，工作簿已损坏"_s.arg(sheetName));
}

TEST(HostileWorkbook, ImportRefusesADamagedDataWorkbookAndChangesNothing) {
    // An enterprise exported as the program writes it (every cell of its row
    // a shared string), then the first of them pointed past the table: the
    // name that used to be stored as nothing.
    extest::Home from;
    testsupport::SampleEnterprise(u"000123456"_s, {{u"qymc"_s, u"粮库甲"_s}, {u"xzqhdm"_s, u"110101"_s}}).plant(*from.c);
    const QString exported = wbtest::outputFile(u"hostile-export.xlsx"_s);
    QFile::copy(from.file(u"template/SB.xlsx"_s), exported);
    QFile(exported).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(exchange::fillDataWorkbook(*from.c, from.path(), exported).answer, 1);
    const QString firstSheet = xlsx::Workbook::open(exported).sheet(1).name();
    auto parts = wbtest::readZip(exported);
    QString xml = QString::fromStdString(parts.at("xl/worksheets/sheet1.xml"));
    const QRegularExpressionMatch m =
        QRegularExpression(u"<c r=\"([A-Z]+2)\"[^>]*t=\"s\"[^>]*><v>(\\d+)</v>"_s).match(xml);
    ASSERT_TRUE(m.hasMatch()) << xml.toStdString();
    xml.replace(m.capturedStart(2), m.capturedLength(2), u"99999"_s);
    parts["xl/worksheets/sheet1.xml"] = xml.toStdString();
    const QString path = wbtest::outputFile(u"hostile-import.xlsx"_s);
    wbtest::writeZip(path, parts);

    extest::Home into;
    const auto before = extest::snapshot(*into.c);
    try {
        (void)exchange::importDataWorkbook(*into.c, into.path(), path, [](const QString&) { return true; });
        ADD_FAILURE() << "imported";
    } catch (const exchange::Error& e) {
        EXPECT_TRUE(e.message().contains(
            u"工作表“%1”单元格 %2 引用了不存在的共享字符串 99999，工作簿已损坏"_s.arg(firstSheet, m.captured(1))))
            << e.message().toStdString();
    }
    EXPECT_EQ(extest::snapshot(*into.c), before);
}
