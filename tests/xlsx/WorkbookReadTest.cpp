// Reading workbooks other programs wrote, and refusing broken or hostile ones.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

#include "tests/xlsx/WorkbookTestSupport.h"
#include "xlsx/Workbook.h"

using namespace Qt::StringLiterals;

namespace {

const char* kExcelStyles =
    "<numFmts count=\"1\"><numFmt numFmtId=\"176\" "
    "formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/></numFmts>"
    "<fonts count=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/>"
    "<scheme val=\"minor\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
    "patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"176\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";

// Shapes seen in files from Excel and WPS: shared strings with formatted runs
// and phonetic guides, formulas with text results, booleans, errors, dates,
// text-formatted cells (numFmtId 49).
const char* kExcelSst =
    "<si><t>qymc</t></si>"
    "<si><r><rPr><b/><sz val=\"11\"/></rPr><t>企业</t></r><r><t xml:space=\"preserve\"> 名称</t></r></si>"
    "<si><t>漢字</t><rPh sb=\"0\" eb=\"2\"><t>カンジ</t></rPh><phoneticPr fontId=\"1\"/></si>"
    "<si><t>00123</t></si>"
    "<si><t>a_x000D_b</t></si>";

const char* kExcelSheet =
    "<row r=\"1\" spans=\"1:6\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" "
    "t=\"s\"><v>2</v></c></row>"
    "<row r=\"2\"><c r=\"A2\" s=\"1\" t=\"s\"><v>3</v></c><c r=\"B2\" t=\"str\"><f>A2&amp;\"-x\"</f><v>00123-x</v></c>"
    "<c r=\"C2\" t=\"b\"><v>1</v></c><c r=\"D2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c "
    "r=\"E2\"><v>0.30000000000000004</v></c>"
    "<c r=\"F2\" s=\"2\"><v>45296</v></c><c r=\"G2\" s=\"3\"><v>45296.5</v></c><c r=\"H2\" t=\"s\"><v>4</v></c></row>"
    "<row r=\"4\"><c r=\"B4\" s=\"1\"/></row>";

}  // namespace

TEST(WorkbookRead, ExcelShapedPackageReadsAndSurvivesAChange) {
    const QString path = wbtest::outputFile(u"foreign-excel-shape.xlsx"_s);
    wbtest::writeZip(path, wbtest::package(kExcelSheet, kExcelSst, kExcelStyles));
    {
        xlsx::Workbook book = xlsx::Workbook::open(path);
        xlsx::Worksheet& s = book.sheet(u"Data"_s);
        struct Expect {
            int row, column;
            const char* text;
        } cells[] = {
            {1, 1, "qymc"}, {1, 2, "企业 名称"}, {1, 3, "漢字"}, {2, 1, "00123"},      {2, 2, "00123-x"},
            {2, 3, "TRUE"}, {2, 4, "#DIV/0!"},   {2, 5, "0.3"},  {2, 6, "2024-01-05"}, {2, 7, "2024-01-05 12:00:00"},
            {2, 8, "a\rb"}, {3, 1, ""},          {4, 2, ""},
        };
        for (const Expect& e : cells) {
            SCOPED_TRACE(e.text);
            EXPECT_EQ(s.text(e.row, e.column), QString::fromUtf8(e.text));
        }
        EXPECT_EQ(s.usedRowCount(), 4);  // the formatted empty cell counts
        EXPECT_EQ(s.numberFormat(2, 1), u"@"_s);
        // A value typed into a text-formatted cell keeps its zeros.
        s.setValue(4, 2, u"007"_s);
        s.setValue(5, 1, u"12.5"_s);
        book.save();
    }
    xlsx::Workbook book = xlsx::Workbook::open(path);
    xlsx::Worksheet& s = book.sheet(1);
    EXPECT_EQ(s.text(4, 2), u"007"_s);
    EXPECT_TRUE(s.isNumber(5, 1));
    EXPECT_EQ(s.text(1, 2), u"企业 名称"_s);
    EXPECT_EQ(s.text(2, 2), u"00123-x"_s);
    const auto parts = wbtest::readZip(path);
    // The formatted runs and the formula are written back as they were.
    EXPECT_NE(parts.at("xl/sharedStrings.xml").find("<r><rPr><b/><sz val=\"11\"/></rPr><t>企业</t></r>"),
              std::string::npos);
    EXPECT_NE(parts.at("xl/worksheets/sheet1.xml").find("<f>A2&amp;\"-x\"</f>"), std::string::npos);
}

TEST(WorkbookRead, PrefixedNamespacesInlineStringsAndCellsWithoutReferences) {
    // The .NET SDK writes "x:" prefixes; streaming writers use inline strings
    // and may leave out cell references.
    const std::string sheet =
        "<x:row r=\"1\"><x:c t=\"inlineStr\"><x:is><x:t>first</x:t></x:is></x:c><x:c t=\"inlineStr\"><x:is>"
        "<x:r><x:t>two </x:t></x:r><x:r><x:t>runs</x:t></x:r></x:is></x:c><x:c><x:v>3</x:v></x:c></x:row>"
        "<x:row><x:c r=\"B2\" t=\"s\"><x:v>0</x:v></x:c></x:row>";
    const QString path = wbtest::outputFile(u"foreign-prefixed.xlsx"_s);
    wbtest::writeZip(path, wbtest::package(sheet, "<x:si><x:t>shared</x:t></x:si>", "", "x:"));
    {
        xlsx::Workbook book = xlsx::Workbook::open(path);
        xlsx::Worksheet& s = book.sheet(1);
        EXPECT_EQ(s.text(1, 1), u"first"_s);
        EXPECT_EQ(s.text(1, 2), u"two runs"_s);
        EXPECT_EQ(s.text(1, 3), u"3"_s);
        EXPECT_EQ(s.text(2, 2), u"shared"_s);
        EXPECT_EQ(s.usedRowCount(), 2);
        s.setFont(xlsx::Range(3, 1), u"宋体"_s, 12);
        s.setValue(3, 1, u"added"_s);
        s.merge(xlsx::Range::parse(u"A3:B3"_s));
        book.save();
    }
    xlsx::Workbook book = xlsx::Workbook::open(path);
    EXPECT_EQ(book.sheet(1).text(3, 1), u"added"_s);
    EXPECT_EQ(book.sheet(1).text(1, 2), u"two runs"_s);
    EXPECT_EQ(book.sheet(1).mergedRanges().size(), 1);
}

TEST(WorkbookRead, FileSavedByCalc) {
    // Saved by LibreOffice Calc from calc-saved.fods.
    xlsx::Workbook book = xlsx::Workbook::open(wbtest::fixture(u"calc-saved.xlsx"_s));
    ASSERT_EQ(book.sheetNames(), QStringList({u"数据"_s, u"Second"_s}));
    xlsx::Worksheet& s = book.sheet(u"数据"_s);
    EXPECT_EQ(s.usedRowCount(), 4);
    EXPECT_EQ(s.text(1, 2), u"企业名称"_s);
    EXPECT_EQ(s.text(1, 3), u"0"_s);
    EXPECT_EQ(s.text(2, 1), u"00123"_s);
    EXPECT_EQ(s.text(2, 2), u"3.25"_s);
    EXPECT_EQ(s.text(2, 3), u"00123-x"_s);
    EXPECT_EQ(s.text(3, 1), u"2024-01-05"_s);
    EXPECT_EQ(s.text(3, 3), u"6.5"_s);
    EXPECT_EQ(s.text(4, 1), u"合并 单元格"_s);
    EXPECT_EQ(s.text(4, 3), u"123456789012"_s);
    EXPECT_EQ(s.mergedRanges().size(), 1);
    EXPECT_EQ(book.sheet(2).text(2, 2), u"B2 only"_s);

    // Filled and saved again, it still opens with everything in place.
    const QString path = wbtest::outputFile(u"calc-saved-changed.xlsx"_s);
    QFile::copy(wbtest::fixture(u"calc-saved.xlsx"_s), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
        xlsx::Workbook changed = xlsx::Workbook::open(path);
        changed.sheet(1).setValue(5, 1, u"0456"_s);
        changed.sheet(1).setRowNumberFormat(6, u"@"_s);
        changed.sheet(1).setValue(6, 1, u"0456"_s);
        changed.save();
    }
    xlsx::Workbook back = xlsx::Workbook::open(path);
    EXPECT_EQ(back.sheet(1).text(5, 1), u"456"_s);
    EXPECT_EQ(back.sheet(1).text(6, 1), u"0456"_s);
    EXPECT_EQ(back.sheet(1).text(2, 3), u"00123-x"_s);
}

TEST(WorkbookRead, LegacyXlsThroughTheSameInterfaceReadOnly) {
    xlsx::Workbook book = xlsx::Workbook::open(wbtest::fixture(u"calc-saved.xls"_s));
    EXPECT_TRUE(book.isReadOnly());
    ASSERT_EQ(book.sheetNames(), QStringList({u"数据"_s, u"Second"_s}));
    xlsx::Worksheet& s = book.sheet(1);
    EXPECT_EQ(s.text(1, 1), u"qymc"_s);
    EXPECT_EQ(s.text(1, 2), u"企业名称"_s);
    EXPECT_EQ(s.text(2, 1), u"00123"_s);
    EXPECT_EQ(s.text(2, 2), u"3.25"_s);
    // A formula reads as its stored result; Calc stored none for the text one.
    EXPECT_EQ(s.text(2, 3), QString());
    EXPECT_EQ(s.text(3, 3), u"6.5"_s);
    EXPECT_EQ(s.text(3, 1), u"2024-01-05"_s);
    EXPECT_EQ(s.text(4, 3), u"123456789012"_s);
    EXPECT_EQ(s.usedRowCount(), 4);
    EXPECT_EQ(book.sheet(u"Second"_s).text(2, 2), u"B2 only"_s);
    EXPECT_THROW(s.setValue(1, 1, u"x"_s), xlsx::Error);
    EXPECT_THROW(book.save(), xlsx::Error);
    EXPECT_TRUE(book.saved());
}

TEST(WorkbookRead, BrokenOrHostileFilesGiveAClearError) {
    QTemporaryDir dir;
    const QString base = dir.path() + u'/';
    auto valid = [] { return wbtest::package("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "", ""); };
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"not a zip",
         [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write("just some text");
         }},
        {"empty file",
         [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
         }},
        {"truncated zip",
         [&](const QString& p) {
             wbtest::writeZip(p, valid());
             QFile f(p);
             f.open(QIODevice::ReadWrite);
             f.resize(f.size() / 2);
         }},
        {"name leaving the package",
         [&](const QString& p) {
             auto parts = valid();
             parts["../../evil.xml"] = "<x/>";
             wbtest::writeZip(p, parts);
         }},
        {"relationship leaving the package",
         [&](const QString& p) {
             auto parts = valid();
             std::string& rels = parts["xl/_rels/workbook.xml.rels"];
             rels.replace(rels.find("/xl/worksheets/sheet1.xml"), 25, "../../../etc/passwd");
             wbtest::writeZip(p, parts);
         }},
        {"sheet XML that does not parse",
         [&](const QString& p) {
             auto parts = valid();
             parts["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row><c></row></sheetData></worksheet>";
             wbtest::writeZip(p, parts);
         }},
        {"entity expansion",
         [&](const QString& p) {
             auto parts = valid();
             parts["xl/sharedStrings.xml"] =
                 "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                 "<sst><si><t>&b;</t></si></sst>";
             wbtest::writeZip(p, parts);
         }},
        {"missing workbook part",
         [&](const QString& p) {
             auto parts = valid();
             parts.erase("xl/workbook.xml");
             wbtest::writeZip(p, parts);
         }},
        {"missing sheet part",
         [&](const QString& p) {
             auto parts = valid();
             parts.erase("xl/worksheets/sheet1.xml");
             wbtest::writeZip(p, parts);
         }},
        {"zip without content types",
         [&](const QString& p) {
             auto parts = valid();
             parts.erase("[Content_Types].xml");
             wbtest::writeZip(p, parts);
         }},
        {"cell beyond the sheet",
         [&](const QString& p) {
             wbtest::writeZip(p, wbtest::package("<row r=\"99999999\"><c><v>1</v></c></row>", "", ""));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = base + QString::fromUtf8(c.name) + u".xlsx"_s;
        c.make(path);
        try {
            xlsx::Workbook::open(path);
            ADD_FAILURE() << "opened";
        } catch (const xlsx::Error& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // A member larger than the limit is refused before it is inflated.
    auto parts = valid();
    parts["xl/media/huge.bin"] = std::string(8 << 20, '\0');
    const QString bomb = base + u"bomb.xlsx"_s;
    wbtest::writeZip(bomb, parts);
    EXPECT_LT(QFileInfo(bomb).size(), 100000);
    xlsx::PackageLimits small;
    small.maxMemberSize = 1 << 20;
    EXPECT_THROW(xlsx::readPackage(bomb, small), xlsx::Error);
    small.maxMemberSize = 16 << 20;
    small.maxTotalSize = 4 << 20;
    EXPECT_THROW(xlsx::readPackage(bomb, small), xlsx::Error);
    EXPECT_NO_THROW(xlsx::Workbook::open(bomb));
    EXPECT_THROW(xlsx::Workbook::open(base + u"missing.xlsx"_s), xlsx::Error);
}

TEST(WorkbookRead, SavingToAnUnwritablePlaceKeepsTheOldFile) {
    xlsx::Workbook book = xlsx::Workbook::create();
    book.sheet(1).setValue(1, 1, u"x"_s);
    EXPECT_THROW(book.saveAs(u"/nonexistent-folder/x.xlsx"_s), xlsx::Error);
    EXPECT_FALSE(book.saved());
    EXPECT_THROW(book.save(), xlsx::Error);  // never saved: no file of its own
}

TEST(WorkbookRead, OverwritingTheFirstCellOfASharedFormulaKeepsTheOthersValues) {
    const std::string sheet =
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B2\" "
        "si=\"0\">A1*2</f><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>4</v></c></row>"
        "<row r=\"3\"><c r=\"B3\" t=\"str\"><f t=\"shared\" ref=\"B3:B4\" si=\"1\">\"x\"&amp;A3</f><v>x</v></c></row>"
        "<row r=\"4\"><c r=\"B4\" t=\"str\"><f t=\"shared\" si=\"1\"/><v>y</v></c></row>";
    const QString path = wbtest::outputFile(u"shared-formula.xlsx"_s);
    wbtest::writeZip(path, wbtest::package(sheet, "", ""));
    {
        xlsx::Workbook book = xlsx::Workbook::open(path);
        book.sheet(1).setValue(1, 2, u"5"_s);
        book.sheet(1).setValue(3, 2, u"z"_s);
        book.save();
    }
    const std::string xml = wbtest::readZip(path).at("xl/worksheets/sheet1.xml");
    EXPECT_EQ(xml.find("si=\"0\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("si=\"1\""), std::string::npos) << xml;
    xlsx::Workbook book = xlsx::Workbook::open(path);
    EXPECT_EQ(book.sheet(1).text(1, 2), u"5"_s);
    EXPECT_EQ(book.sheet(1).text(2, 2), u"4"_s);
    EXPECT_EQ(book.sheet(1).text(3, 2), u"z"_s);
    EXPECT_EQ(book.sheet(1).text(4, 2), u"y"_s);
}

TEST(WorkbookRead, DamagedPartsNeverCrash) {
    // Deterministic damage to each XML part of a real workbook: cut short,
    // bytes removed, markup inserted. Every outcome must be a clean error or
    // a workbook that can be read and saved.
    const auto original = wbtest::readZip(wbtest::fixture(u"calc-saved.xlsx"_s));
    QTemporaryDir dir;
    const QString path = dir.path() + u"/damaged.xlsx"_s;
    const QString saved = dir.path() + u"/resaved.xlsx"_s;
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    int opened = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        auto parts = original;
        auto it = parts.begin();
        std::advance(it, next() % parts.size());
        std::string& data = it->second;
        if (data.empty())
            continue;
        const size_t at = next() % data.size();
        switch (round % 4) {
            case 0:
                data.resize(at);
                break;
            case 1:
                data.erase(at, 1 + next() % 16);
                break;
            case 2:
                data.insert(at, "<");
                break;
            case 3:
                data.insert(at, "<c r=\"ZZZZ0\" t=\"s\"><v>99999</v></c>");
                break;
        }
        wbtest::writeZip(path, parts);
        try {
            xlsx::Workbook book = xlsx::Workbook::open(path);
            for (int s = 1; s <= book.sheetCount(); ++s)
                for (int r = 1; r <= book.sheet(s).lastUsedRow(); ++r)
                    for (int c = 1; c <= book.sheet(s).lastUsedColumn(); ++c)
                        book.sheet(s).text(r, c);
            book.sheet(1).setValue(1, 1, u"x"_s);
            book.saveAs(saved);
            xlsx::Workbook::open(saved);
            ++opened;
        } catch (const xlsx::Error&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(opened, 0);
}

TEST(WorkbookRead, LegacyXlsReadsValuesAsXlsxDoes) {
    // Both saved by LibreOffice Calc from legacy-values.fods: booleans, a
    // date-time in a time-only format, an English (US) date format, an
    // elapsed time, a moment half a second before midnight, a formula.
    xlsx::Workbook modern = xlsx::Workbook::open(wbtest::fixture(u"legacy-values.xlsx"_s));
    xlsx::Workbook legacy = xlsx::Workbook::open(wbtest::fixture(u"legacy-values.xls"_s));
    struct Expect {
        int row, column;
        const char* text;
    } cells[] = {
        {1, 1, "TRUE"},
        {1, 2, "FALSE"},
        {1, 3, "42"},
        {1, 4, "-3.25"},
        {2, 1, "2024-01-05 12:00:00"},
        {2, 2, "2024-01-05 12:00:00"},
        {2, 3, "2024-01-05 13:30:00"},
        {2, 4, "36:30:00"},
        {3, 1, "2024-03-01"},
        {3, 3, "文字"},
    };
    for (const Expect& e : cells) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(modern.sheet(1).text(e.row, e.column), QString::fromUtf8(e.text));
        EXPECT_EQ(legacy.sheet(1).text(e.row, e.column), QString::fromUtf8(e.text));
    }
    // The formula's stored result, from both.
    EXPECT_EQ(modern.sheet(1).text(3, 2), u"84"_s);
    EXPECT_EQ(legacy.sheet(1).text(3, 2), u"84"_s);
    EXPECT_TRUE(legacy.sheet(1).hasFormula(3, 2));
    EXPECT_FALSE(legacy.sheet(1).hasFormula(1, 3));
}

TEST(WorkbookRead, CellsAddressedOffTheSheetAreRefusedNotMoved) {
    QTemporaryDir dir;
    const char* sheets[] = {
        "<row r=\"1048577\"><c r=\"XFD1048577\"><v>1</v></c></row>",
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"XFE1\"><v>2</v></c></row>",
        "<row r=\"99999999999\"><c><v>1</v></c></row>",
        "<row r=\"1\"><c r=\"A99999999999\"><v>1</v></c></row>",
        "<row r=\"2\"><c r=\"B2\"><v>1</v></c><c r=\"B\"><v>2</v></c></row>",
    };
    for (const char* sheet : sheets) {
        SCOPED_TRACE(sheet);
        const QString path = dir.path() + u"/off.xlsx"_s;
        wbtest::writeZip(path, wbtest::package(sheet, "", ""));
        try {
            xlsx::Workbook::open(path);
            ADD_FAILURE() << "opened";
        } catch (const xlsx::Error& e) {
            EXPECT_TRUE(e.message().contains(u"超出了工作表范围"_s)) << e.message().toStdString();
        }
    }
    // Cells without a reference still follow one another.
    const QString path = dir.path() + u"/plain.xlsx"_s;
    wbtest::writeZip(path, wbtest::package("<row><c><v>1</v></c><c><v>2</v></c></row>", "", ""));
    EXPECT_EQ(xlsx::Workbook::open(path).sheet(1).text(1, 2), u"2"_s);
}

TEST(WorkbookRead, DatesTimesAndDurationsReadAsTheSpreadsheetShowsThem) {
    const char* styles =
        "<numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"[hh]:mm\"/></numFmts>"
        "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"22\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"46\" applyNumberFormat=\"1\"/><xf numFmtId=\"170\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"14\" applyNumberFormat=\"1\"/></cellXfs>";
    const std::string sheet =
        "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45351.999994213</v></c><c r=\"B1\" s=\"1\"><v>45351.999988426</v></c>"
        "<c r=\"C1\" s=\"2\"><v>1.5208333333333333</v></c><c r=\"D1\" s=\"3\"><v>2.25</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"d\"><v>2024-02-29T13:05:09</v></c><c r=\"B2\" t=\"d\"><v>2024-02-29</v></c>"
        "<c r=\"C2\" t=\"d\" s=\"4\"><v>2024-02-29T00:00:00Z</v></c><c r=\"D2\" t=\"d\"><v>13:05:09</v></c>"
        "<c r=\"E2\" t=\"d\"><v>not a date</v></c></row>";
    const QString path = wbtest::outputFile(u"dates-and-durations.xlsx"_s);
    wbtest::writeZip(path, wbtest::package(sheet, "", styles));
    struct Expect {
        int row, column;
        const char* text;
        bool number;
    } cells[] = {
        {1, 1, "2024-03-01", true},  // 23:59:59.5 carries into the next day
        {1, 2, "2024-02-29 23:59:59", true}, {1, 3, "36:30:00", true},    {1, 4, "54:00:00", true},
        {2, 1, "2024-02-29 13:05:09", true}, {2, 2, "2024-02-29", true},  {2, 3, "2024-02-29", true},
        {2, 4, "1899-12-31 13:05:09", true}, {2, 5, "not a date", false},
    };
    {
        xlsx::Workbook book = xlsx::Workbook::open(path);
        for (const Expect& e : cells) {
            SCOPED_TRACE(e.text);
            EXPECT_EQ(book.sheet(1).text(e.row, e.column), QString::fromUtf8(e.text));
            EXPECT_EQ(book.sheet(1).isNumber(e.row, e.column), e.number);
        }
        book.sheet(1).setValue(3, 1, u"x"_s);
        book.save();
    }
    // Saved, the ISO dates are date serials with a date format, as the spreadsheet keeps them.
    xlsx::Workbook book = xlsx::Workbook::open(path);
    for (const Expect& e : cells) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(book.sheet(1).text(e.row, e.column), QString::fromUtf8(e.text));
    }
    const std::string xml = wbtest::readZip(path).at("xl/worksheets/sheet1.xml");
    EXPECT_EQ(xml.find("t=\"d\""), std::string::npos);
}

TEST(WorkbookRead, ZipMemberThatLiesAboutItsSizeIsRefusedClearly) {
    // A member whose headers declare 250 MB while it holds a few bytes: read
    // as it inflates, never reserved up front, and reported as damaged.
    auto parts = wbtest::package("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "", "");
    QTemporaryDir dir;
    const QString path = dir.path() + u"/liar.xlsx"_s;
    wbtest::writeZip(path, parts);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const QByteArray name = "xl/worksheets/sheet1.xml";
    const quint32 declared = 250u << 20;
    for (const QByteArray& signature : {QByteArray("PK\x03\x04", 4), QByteArray("PK\x01\x02", 4)}) {
        const int sizeAt = signature[2] == 3 ? 22 : 24;
        const int nameAt = signature[2] == 3 ? 30 : 46;
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4))
            if (bytes.mid(at + nameAt, name.size()) == name)
                qToLittleEndian<quint32>(declared, bytes.data() + at + sizeAt);
    }
    f.seek(0);
    f.write(bytes);
    f.close();
    try {
        xlsx::Workbook::open(path);
        ADD_FAILURE() << "opened";
    } catch (const xlsx::Error& e) {
        EXPECT_TRUE(e.message().contains(u"sheet1.xml"_s)) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(u"No error"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"已损坏"_s)) << e.message().toStdString();
    }
}

TEST(WorkbookRead, EncryptedWorkbookIsReportedAsProtectedByAPassword) {
    // The smallest compound file of the shape an encrypted workbook has: a
    // FAT sector, a directory sector, and the two streams of the encryption.
    QByteArray file(512 * 3, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, file.data() + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, file.data() + at); };
    file.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    put16(0x18, 0x3E);
    put16(0x1A, 3);
    put16(0x1C, 0xFFFE);
    put16(0x1E, 9);
    put16(0x20, 6);
    put32(0x2C, 1);  // one FAT sector
    put32(0x30, 1);  // directory at sector 1
    put32(0x38, 4096);
    put32(0x3C, 0xFFFFFFFE);  // no mini FAT
    put32(0x44, 0xFFFFFFFE);  // no DIFAT sectors
    for (int i = 0; i < 109; ++i)
        put32(0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
    for (int i = 0; i < 128; ++i)
        put32(512 + 4 * i, i == 0 ? 0xFFFFFFFD : i == 1 ? 0xFFFFFFFE : 0xFFFFFFFF);
    auto entry = [&](int index, const QString& name, quint8 type) {
        const int at = 1024 + 128 * index;
        for (int i = 0; i < name.size(); ++i)
            put16(at + 2 * i, name[i].unicode());
        put16(at + 64, quint16(2 * (name.size() + 1)));
        file[at + 66] = char(type);
        put32(at + 68, 0xFFFFFFFF);
        put32(at + 72, 0xFFFFFFFF);
        put32(at + 76, 0xFFFFFFFF);
        put32(at + 116, 0xFFFFFFFE);
    };
    entry(0, u"Root Entry"_s, 5);
    entry(1, u"EncryptionInfo"_s, 2);
    entry(2, u"EncryptedPackage"_s, 2);
    QTemporaryDir dir;
    const QString path = dir.path() + u"/locked.xlsx"_s;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    try {
        xlsx::Workbook::open(path);
        ADD_FAILURE() << "opened";
    } catch (const xlsx::Error& e) {
        EXPECT_EQ(e.message(), u"“locked.xlsx” is protected by a password"_s);
    }
}

TEST(WorkbookRead, DamagedLegacyWorkbooksNeverCrash) {
    // Bytes of real legacy workbooks overwritten at random places: every
    // outcome is a clean error or a workbook whose cells can all be read.
    // Many are told apart as damage.
    QTemporaryDir dir;
    const QString path = dir.path() + u"/damaged.xls"_s;
    uint32_t seed = 4321;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    int opened = 0, refused = 0, readerStopped = 0;
    for (const QString& name : {u"legacy-values.xls"_s, u"exchange-calc-saved.xls"_s}) {
        QFile original(wbtest::fixture(name));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        for (int round = 0; round < 200; ++round) {
            QByteArray data = bytes;
            for (int k = 0; k < 1 + round % 12; ++k) {
                const qsizetype at = qsizetype(next() % uint32_t(data.size()));
                data[at] = char(round % 3 == 0 ? 0xFF : round % 3 == 1 ? 0 : next());
            }
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(data);
            f.close();
            try {
                xlsx::Workbook book = xlsx::Workbook::open(path);
                for (int s = 1; s <= book.sheetCount(); ++s)
                    for (int r = 1; r <= book.sheet(s).lastUsedRow(); ++r)
                        for (int c = 1; c <= book.sheet(s).lastUsedColumn(); ++c)
                            book.sheet(s).text(r, c);
                ++opened;
            } catch (const xlsx::Error& e) {
                EXPECT_FALSE(e.message().isEmpty());
                ++refused;
                readerStopped += e.message().contains(u"已损坏"_s);
            }
        }
    }
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(readerStopped, 0);
}
