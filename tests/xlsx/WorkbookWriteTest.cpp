// Writing workbooks: round trips, typed values, formats, sheets, pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include "tests/xlsx/WorkbookTestSupport.h"
#include "xlsx/BookModel.h"
#include "xlsx/Workbook.h"

using namespace Qt::StringLiterals;
using xlsx::Range;

namespace {

// Looks up the stored cell and returns the workbook's style info for its style index. A cell that
// was never stored falls back to style 0, so the result then describes the default style instead
// of failing.
xlsx::Styles::Info styleOf(xlsx::Workbook& book, xlsx::Worksheet& sheet, int row, int column) {
    const xlsx::Cell* c = sheet.impl().findCell(uint32_t(row), uint32_t(column));
    return book.impl().styles.info(c ? c->style : 0);
}

}  // namespace

// Writes text that needs XML escaping, edge whitespace, control characters, a literal _x0041_
// sequence and over-long text. It then reopens the file and checks the values, sheet order, the
// active sheet and the saved flag.
TEST(WorkbookWrite, RoundTripKeepsValuesSheetsAndSavedFlag) {
    const QString path = wbtest::outputFile(u"roundtrip.xlsx"_s);
    {
        xlsx::Workbook book = xlsx::Workbook::create();
        // A newly created workbook counts as unsaved until saveAs writes it.
        EXPECT_FALSE(book.saved());
        xlsx::Worksheet& s = book.sheet(1);
        s.setName(u"企业"_s);
        s.setText(1, 1, u"名称 & <代码>"_s);
        s.setNumber(2, 2, 0.1);
        // Unlike setText, setValue turns the numeric text into a number, as isNumber confirms
        // after reopening.
        s.setValue(3, 3, u"12"_s);
        s.setText(4, 1, u"  leading and trailing  "_s);
        // Tab, newline, carriage return and U+0001 must all come back unchanged.
        s.setText(5, 1, u"line1\nline2\ttab\r\x01"_s);
        // The sequence has the form of the file format's character escape; it must read back
        // literally rather than as the character it encodes.
        s.setText(6, 1, u"_x0041_ stays literal"_s);
        // The spreadsheet's limit per cell; longer would make the file "damaged",
        // so a longer text keeps what fits.
        s.setValue(6, 3, QString(32768, u'x'));
        // Exactly at the limit, so this text is kept whole, while the 32768 x's above read back
        // one character shorter.
        s.setText(6, 2, QString(32767, u'长'));
        book.addSheet(u"Second"_s).setText(1, 1, u"on second"_s);
        // Sheet indices start at 1, so this makes the renamed first sheet active.
        book.activate(1);
        book.saveAs(path);
        EXPECT_TRUE(book.saved());
        // Any change after saving clears the saved flag again.
        s.setText(7, 1, u"x"_s);
        EXPECT_FALSE(book.saved());
    }
    xlsx::Workbook book = xlsx::Workbook::open(path);
    // A workbook just opened from disk counts as saved.
    EXPECT_TRUE(book.saved());
    ASSERT_EQ(book.sheetCount(), 2);
    EXPECT_EQ(book.sheetNames(), QStringList({u"企业"_s, u"Second"_s}));
    EXPECT_EQ(book.activeSheet().name(), u"企业"_s);
    xlsx::Worksheet& s = book.sheet(u"企业"_s);
    EXPECT_EQ(s.text(1, 1), u"名称 & <代码>"_s);
    // The double 0.1 reads back as its short form, not as a long binary expansion.
    EXPECT_EQ(s.text(2, 2), u"0.1"_s);
    EXPECT_EQ(s.text(3, 3), u"12"_s);
    EXPECT_TRUE(s.isNumber(3, 3));
    EXPECT_EQ(s.text(4, 1), u"  leading and trailing  "_s);
    EXPECT_EQ(s.text(5, 1), u"line1\nline2\ttab\r\x01"_s);
    EXPECT_EQ(s.text(6, 1), u"_x0041_ stays literal"_s);
    EXPECT_EQ(s.text(6, 2), QString(32767, u'长'));
    EXPECT_EQ(s.text(6, 3), QString(32767, u'x'));
    // A cell never written reads as an empty string.
    EXPECT_EQ(s.text(9, 9), QString());
    EXPECT_EQ(book.sheet(u"second"_s).text(1, 1), u"on second"_s);  // names ignore case
    // Rows 1 to 6 hold values. Row 7 was written only after saving, so the reopened file has six
    // used rows.
    EXPECT_EQ(s.usedRowCount(), 6);
}

// Each case writes its string with setValue, optionally under a number format on the cell, the row
// or the column. After a round trip it checks whether the value became a number and how it reads
// back; case n goes to row n.
TEST(WorkbookWrite, TypedValuesFollowTheCellRowOrColumnFormat) {
    struct Case {
        const char* typed;
        const char* format;  // where: "" none, "cell", "row", "column"
        const char* where;
        bool number;
        const char* readBack;
    } cases[] = {
        {"42", "", "", true, "42"},
        {"-3.5", "", "", true, "-3.5"},
        {"00123", "", "", true, "123"},
        {" 7 ", "", "", true, "7"},
        {"1e3", "", "", true, "1000"},
        {".5", "", "", true, "0.5"},
        {"1.2.3", "", "", false, "1.2.3"},
        {"12abc", "", "", false, "12abc"},
        {"１２", "", "", false, "１２"},
        {"110101199001011234", "", "", false, "110101199001011234"},  // 18 digits would lose digits
        {"123456789012345", "", "", true, "123456789012345"},
        {"00123", "@", "cell", false, "00123"},
        {"00123", "@", "row", false, "00123"},
        {"00123", "@", "column", false, "00123"},
        {"2.50", "0.0000", "cell", true, "2.5"},
    };
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& s = book.sheet(1);
    int row = 1;
    for (const Case& c : cases) {
        const QString where = QString::fromLatin1(c.where);
        // Column cases use column 5, so the text format there does not reach the column 2 cases.
        const int column = where == u"column"_s ? 5 : 2;
        if (where == u"cell"_s)
            s.setNumberFormat(Range(row, column), QString::fromUtf8(c.format));
        if (where == u"row"_s)
            s.setRowNumberFormat(row, QString::fromUtf8(c.format));
        if (where == u"column"_s) {
            // A column format comes from a template; build one through the model.
            xlsx::ColumnSpan& span = s.impl().column(uint32_t(column));
            span.style = book.impl().styles.derive(0, [] {
                xlsx::StyleChange ch;
                ch.numberFormat = "@";
                return ch;
            }());
            span.hasStyle = true;
        }
        // setValue decides between number and text here, after any format for this case is in
        // place.
        s.setValue(row, column, QString::fromUtf8(c.typed));
        ++row;
    }
    const QString path = wbtest::outputFile(u"typed-values.xlsx"_s);
    book.saveAs(path);
    xlsx::Workbook back = xlsx::Workbook::open(path);
    xlsx::Worksheet& b = back.sheet(1);
    row = 1;
    for (const Case& c : cases) {
        const int column = QString::fromLatin1(c.where) == u"column"_s ? 5 : 2;
        // Labels any failure with the typed string of the case.
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(b.isNumber(row, column), c.number);
        EXPECT_EQ(b.text(row, column), QString::fromUtf8(c.readBack));
        ++row;
    }
    // The row format reaches cells written after it and the cells it already had.
    EXPECT_EQ(b.numberFormat(13, 9), u"@"_s);
}

// Layers font, bold, alignment, overlapping borders, a number format, row height, column width and
// merges. It then checks that each later setting joined a cell's existing style rather than
// replacing it.
TEST(WorkbookWrite, FormatsCombineWithExistingStyles) {
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& s = book.sheet(1);
    s.setText(5, 1, u"a"_s);
    s.setFont(Range::parse(u"A5:C6"_s), u"宋体"_s, 11);
    s.setBold(Range(5, 1), true);
    // The constant goes through hAlignFromConstant; the reopened A5 must report center alignment.
    s.setAlignment(Range::parse(u"A5:C6"_s), *xlsx::hAlignFromConstant(-4108), xlsx::VAlign::Center);
    s.setBorder(Range::parse(u"A5:B6"_s), xlsx::BorderItem::Bottom, xlsx::LineStyle::Continuous,
                xlsx::BorderWeight::Thin);
    s.setBorder(Range::parse(u"B5:C6"_s), xlsx::BorderItem::Left, xlsx::LineStyle::Continuous,
                xlsx::BorderWeight::Thin);
    // Row 6 gets a second bottom border, whose weight comes from the constant. The reopened B6
    // reports medium, so on row 6 it replaced the thin one, while row 5 keeps thin.
    s.setBorder(Range::parse(u"A6:C6"_s), xlsx::BorderItem::Bottom, xlsx::LineStyle::Continuous,
                *xlsx::borderWeightFromConstant(3));
    s.setNumberFormat(Range::parse(u"A5:C6"_s), u"0.0000"_s);
    // Covers rows 5 and 6. Row 7 keeps the default height of 13.5 checked below.
    s.setRowHeight(Range(5, 1, 6, 1), 27);
    s.setColumnWidth(2, 20);
    s.merge(Range::parse(u"D8:F9"_s));
    // E9:G10 overlaps the merged D8:F9 at E9 and F9, so merge throws and the first merge stays the
    // only one.
    EXPECT_THROW(s.merge(Range::parse(u"E9:G10"_s)), xlsx::Error);

    const QString path = wbtest::outputFile(u"formats.xlsx"_s);
    book.saveAs(path);
    xlsx::Workbook back = xlsx::Workbook::open(path);
    xlsx::Worksheet& b = back.sheet(1);
    const auto a5 = styleOf(back, b, 5, 1);
    EXPECT_EQ(a5.fontName, "宋体");
    EXPECT_EQ(a5.fontSize, 11);
    EXPECT_TRUE(a5.bold);  // the border did not replace the font
    EXPECT_EQ(a5.horizontal, "center");
    EXPECT_EQ(a5.vertical, "center");
    EXPECT_EQ(a5.bottom, "thin");
    // A5 got only a bottom border; the left borders went to B5:C6.
    EXPECT_EQ(a5.left, "");
    const auto b6 = styleOf(back, b, 6, 2);
    EXPECT_EQ(b6.left, "thin");
    EXPECT_EQ(b6.bottom, "medium");
    // Bold was set on A5 alone.
    EXPECT_FALSE(b6.bold);
    // C5 lies outside both A5:B6 and A6:C6, so it has no bottom border.
    EXPECT_EQ(styleOf(back, b, 5, 3).bottom, "");
    EXPECT_EQ(b.numberFormat(6, 3), u"0.0000"_s);
    EXPECT_DOUBLE_EQ(b.rowHeight(6), 27);
    EXPECT_DOUBLE_EQ(b.rowHeight(7), 13.5);
    EXPECT_NEAR(b.columnWidth(2), 20, 0.01);
    EXPECT_EQ(b.mergedRanges(), QList<Range>({Range::parse(u"D8:F9"_s)}));
}

// Copies a template sheet twice while it is active. It checks where copies land and what default
// copy names look like, that sheet names are validated, and that copies and deletions survive
// saving.
TEST(WorkbookWrite, CopiesGoAfterTheActiveSheetWithNumberedNames) {
    xlsx::Workbook book = xlsx::Workbook::create();
    book.sheet(1).setName(u"企业汇总表"_s);
    xlsx::Worksheet& area = book.addSheet(u"库区汇总表"_s);
    area.setText(3, 2, u"template text"_s);
    area.setColumnWidth(2, 30);
    area.merge(Range::parse(u"A1:H1"_s));
    area.setRowNumberFormat(9, u"@"_s);
    book.addSheet(u"货位列表"_s);
    book.activate(2);
    // Three storage areas: two copies, each placed after the active one.
    book.copySheet(2).setName(u"库区汇总表-002"_s);
    book.copySheet(2).setName(u"库区汇总表-003"_s);
    EXPECT_EQ(book.sheetNames(),
              QStringList({u"企业汇总表"_s, u"库区汇总表"_s, u"库区汇总表-002"_s, u"库区汇总表-003"_s, u"货位列表"_s}));
    EXPECT_EQ(book.activeSheet().name(), u"库区汇总表-003"_s);
    // Copying the active sheet each time gives the order the export relies on.
    xlsx::Workbook chain = xlsx::Workbook::create();
    chain.addSheet(u"List"_s);
    chain.activate(1);
    // Sheets start as Sheet1, List. Each copy of Sheet1 is named with the next free number in
    // parentheses and placed after the previous copy, because that copy is now active.
    chain.copySheet(1);
    chain.copySheet(1);
    EXPECT_EQ(chain.sheetNames(), QStringList({u"Sheet1"_s, u"Sheet1 (2)"_s, u"Sheet1 (3)"_s, u"List"_s}));
    // A name already taken, a name with a colon and a 32-character name are each refused.
    EXPECT_THROW(book.sheet(1).setName(u"库区汇总表-002"_s), xlsx::Error);
    EXPECT_THROW(book.sheet(1).setName(u"a:b"_s), xlsx::Error);
    EXPECT_THROW(book.sheet(1).setName(QString(32, u'x')), xlsx::Error);

    // Sheet 3 is the first copy; changing it must leave the template and the other copy alone.
    book.sheet(3).setText(3, 2, u"changed in copy"_s);
    const QString path = wbtest::outputFile(u"copied-sheets.xlsx"_s);
    book.saveAs(path);
    xlsx::Workbook back = xlsx::Workbook::open(path);
    EXPECT_EQ(back.sheetCount(), 5);
    EXPECT_EQ(back.sheet(2).text(3, 2), u"template text"_s);
    EXPECT_EQ(back.sheet(3).text(3, 2), u"changed in copy"_s);  // copies are independent
    EXPECT_EQ(back.sheet(4).text(3, 2), u"template text"_s);
    // The last copy keeps the template's column width, merge and row format; column 4 of row 9 was
    // never written.
    EXPECT_NEAR(back.sheet(4).columnWidth(2), 30, 0.01);
    EXPECT_EQ(back.sheet(4).mergedRanges().size(), 1);
    EXPECT_EQ(back.sheet(4).numberFormat(9, 4), u"@"_s);

    // Sheets shift down after a deletion, so deleting sheet 1 twice removes the first two sheets.
    back.deleteSheet(1);
    back.deleteSheet(1);
    EXPECT_EQ(back.sheetCount(), 3);
    EXPECT_EQ(back.sheet(1).name(), u"库区汇总表-002"_s);
    // save writes back to the path the workbook was opened from.
    back.save();
    EXPECT_EQ(xlsx::Workbook::open(path).sheetNames(),
              QStringList({u"库区汇总表-002"_s, u"库区汇总表-003"_s, u"货位列表"_s}));
    xlsx::Workbook single = xlsx::Workbook::create();
    // The only remaining sheet cannot be deleted.
    EXPECT_THROW(single.deleteSheet(1), xlsx::Error);
}

// Computes card areas in points on a sized grid and inserts a picture inset by one point into
// each. It checks the computed area and the anchors written to the drawing part, then adds a
// picture to a sheet that already has some and copies that sheet.
TEST(WorkbookWrite, PicturesFillTheCardAreaInPoints) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i < 64; ++i)
        image.setPixel(i, i, qRgb(0, 0, 0));
    const QString png = testsupport::outputFolder(u"workbook"_s) + u"card.png"_s;
    ASSERT_TRUE(image.save(png, "PNG"));

    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& s = book.sheet(1);
    for (int c = 3; c <= 12; ++c)
        s.setColumnWidth(c, 12);
    // Rows 1 to 9 get height 15, so a card is 9 × 15 = 135 points tall.
    s.setRowHeight(Range(1, 1, 9, 1), 15);
    // Cards at columns 3 and 6, rows 1 to 9, as the QR workbook lays them out.
    for (int c : {3, 6}) {
        const xlsx::Rect area = s.area(Range(1, c, 9, c));
        // The picture rectangle is the area shrunk by one point on each side.
        s.insertPicture(png, {area.left + 1, area.top + 1, area.width - 2, area.height - 2});
        // Row 10 is text-formatted before the code is written, so its leading zeros are kept.
        s.setRowNumberFormat(10, u"@"_s);
        // left(9 + c) keeps 12 characters for column 3 and 15 for column 6.
        s.setValue(10, c, u"000000001001001001"_s.left(9 + c));
    }
    const xlsx::Rect a = s.area(Range(1, 3, 9, 3));
    EXPECT_DOUBLE_EQ(a.left, 2 * 48.0);    // two default columns of 64 px
    EXPECT_DOUBLE_EQ(a.width, 89 * 0.75);  // 12 characters: 89 px
    EXPECT_DOUBLE_EQ(a.top, 0);
    EXPECT_DOUBLE_EQ(a.height, 9 * 15.0);
    // A file that is not an image makes insertPicture throw.
    EXPECT_THROW(s.insertPicture(wbtest::fixture(u"calc-saved.fods"_s), a), xlsx::Error);

    const QString path = wbtest::outputFile(u"pictures.xlsx"_s);
    book.saveAs(path);
    xlsx::Workbook back = xlsx::Workbook::open(path);
    EXPECT_EQ(back.sheet(1).pictureCount(), 2);
    EXPECT_EQ(back.sheet(1).text(10, 3), u"000000001001"_s);

    const auto parts = wbtest::readZip(path);
    ASSERT_TRUE(parts.count("xl/drawings/drawing1.xml"));
    const std::string& drawing = parts.at("xl/drawings/drawing1.xml");
    // First card: from column index 2 (C) one point in, to row index 8 (row 9) one point short.
    EXPECT_NE(drawing.find("<xdr:from><xdr:col>2</xdr:col><xdr:colOff>12700</xdr:colOff><xdr:row>0</xdr:row>"
                           "<xdr:rowOff>12700</xdr:rowOff></xdr:from>"),
              std::string::npos);
    // The right edge is one point inside the 66.75-point column. The bottom is 15 − 1 = 14 points
    // into row index 8, and 14 × 12700 = 177800.
    EXPECT_NE(drawing.find("<xdr:to><xdr:col>2</xdr:col><xdr:colOff>" +
                           std::to_string(long(std::llround((89 * 0.75 - 1) * 12700))) +
                           "</xdr:colOff><xdr:row>8</xdr:row><xdr:rowOff>177800</xdr:rowOff></xdr:to>"),
              std::string::npos);
    // The second card starts at column index 5, which is column 6.
    EXPECT_NE(drawing.find("<xdr:col>5</xdr:col>"), std::string::npos);
    // The package must register a content type for the png extension.
    EXPECT_NE(parts.at("[Content_Types].xml").find("Extension=\"png\""), std::string::npos);

    // Pictures added to a workbook that already has some join the same drawing.
    back.sheet(1).insertPicture(png, {400, 10, 50, 50});
    back.save();
    EXPECT_EQ(xlsx::Workbook::open(path).sheet(1).pictureCount(), 3);
    xlsx::Workbook copies = xlsx::Workbook::open(path);
    copies.copySheet(1);
    const QString copied = wbtest::outputFile(u"pictures-copied.xlsx"_s);
    copies.saveAs(copied);
    // Copying the sheet carries all three of its pictures into the copy.
    EXPECT_EQ(xlsx::Workbook::open(copied).sheet(2).pictureCount(), 3);
}

// The count runs from the first used row to the last, inclusive, so empty rows in between are
// counted.
TEST(WorkbookWrite, UsedRowsCountFromTheFirstToTheLastUsedRow) {
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& s = book.sheet(1);
    EXPECT_EQ(s.usedRowCount(), 0);
    s.setValue(1, 1, u"a"_s);
    s.setValue(5, 3, u"b"_s);
    // Rows 1 to 5, with rows 2 to 4 empty, give 5.
    EXPECT_EQ(s.usedRowCount(), 5);
    s.setFont(Range(8, 2), u"宋体"_s, 11);  // a formatted empty cell is used
    EXPECT_EQ(s.usedRowCount(), 8);
    s.setRowHeight(20, 30);  // a taller row alone is not
    EXPECT_EQ(s.usedRowCount(), 8);
    s.clear(1, 1);
    EXPECT_EQ(s.firstUsedRow(), 5);
    // With A1 cleared, rows 5 to 8 remain, giving 4. The last used column is 3, from C5, since B8
    // is only column 2.
    EXPECT_EQ(s.usedRowCount(), 4);
    EXPECT_EQ(s.lastUsedColumn(), 3);
}

// Builds a template and adds a formula cell and a print area to its package by hand. It then opens
// the file, changes a value, copies and renames the sheet, and saves. Finally it checks that
// untouched parts remain and that the print area follows the renamed and copied sheets.
TEST(WorkbookWrite, ChangedTemplateKeepsWhatWasNotTouched) {
    // A template as the generator would write it, with a print area and a formula.
    const QString templ = wbtest::outputFile(u"template-original.xlsx"_s);
    {
        xlsx::Workbook book = xlsx::Workbook::create();
        xlsx::Worksheet& s = book.sheet(1);
        s.setName(u"汇总"_s);
        s.setText(1, 1, u"标题"_s);
        s.setFont(Range(1, 1), u"黑体"_s, 16);
        s.merge(Range::parse(u"A1:F1"_s));
        s.setNumber(3, 1, 2);
        s.setNumber(3, 2, 3);
        s.setColumnWidth(1, 14);
        book.saveAs(templ);
    }
    // Add a formula and a print area to the package by hand.
    auto parts = wbtest::readZip(templ);
    std::string& sheet = parts["xl/worksheets/sheet1.xml"];
    // The formula cell goes into row 3 right after B3, before that row's closing tag.
    const size_t row3 = sheet.find("<c r=\"B3\"");
    sheet.insert(sheet.find("</row>", row3), "<c r=\"C3\"><f>A3+B3</f><v>5</v></c>");
    std::string& wb = parts["xl/workbook.xml"];
    // The schema puts definedNames ahead of calcPr, so inserting before calcPr keeps the order
    // valid.
    wb.insert(wb.find("<calcPr"),
              "<definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">"
              "'汇总'!$A$1:$F$20</definedName></definedNames>");
    wbtest::writeZip(templ, parts);

    const QString path = wbtest::outputFile(u"template-changed.xlsx"_s);
    // The edits happen on a copy, so the template file stays as written.
    QFile::copy(templ, path);
    {
        xlsx::Workbook book = xlsx::Workbook::open(path);
        // A formula cell reads back as its cached value.
        EXPECT_EQ(book.sheet(1).text(3, 3), u"5"_s);
        book.sheet(1).setValue(3, 1, u"10"_s);
        book.activate(1);
        book.copySheet(1).setName(u"汇总-2"_s);
        book.sheet(1).setName(u"汇总 1"_s);
        book.save();
    }
    xlsx::Workbook book = xlsx::Workbook::open(path);
    xlsx::Worksheet& s = book.sheet(1);
    EXPECT_EQ(s.text(1, 1), u"标题"_s);
    EXPECT_EQ(s.text(3, 1), u"10"_s);
    EXPECT_EQ(s.text(3, 2), u"3"_s);
    EXPECT_EQ(s.mergedRanges().size(), 1);
    EXPECT_NEAR(s.columnWidth(1), 14, 0.01);
    EXPECT_EQ(book.impl().styles.info(s.impl().findCell(1, 1)->style).fontName, "黑体");
    const auto after = wbtest::readZip(path);
    EXPECT_NE(after.at("xl/worksheets/sheet1.xml").find("<f>A3+B3</f>"), std::string::npos);
    const std::string& workbookXml = after.at("xl/workbook.xml");
    // The print area follows the rename of sheet 1. The copy at localSheetId 1 gets its own print
    // area, which points at itself.
    EXPECT_NE(workbookXml.find("localSheetId=\"0\">'汇总 1'!$A$1:$F$20<"), std::string::npos) << workbookXml;
    EXPECT_NE(workbookXml.find("localSheetId=\"1\">'汇总-2'!$A$1:$F$20<"), std::string::npos) << workbookXml;
    // fullCalcOnLoad has the spreadsheet recompute on opening, so C3's cached 5 need not match the
    // changed A3.
    EXPECT_NE(workbookXml.find("fullCalcOnLoad=\"1\""), std::string::npos);
}
