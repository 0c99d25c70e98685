// The generated templates of the enterprise workbooks: captions beside the
// cells the export fills, the code lists' items over their columns, and the
// card sheet's square card areas and pages.
#include "enterprisebook/QrCards.h"
#include "enterprisebook/EnterpriseSheets.h"
#include "enterprisebook/EnterpriseStatistics.h"
#include "xlsx/Workbook.h"
#include "tests/enterprisebook/CardsFixture.h"

using namespace cardstest;

namespace {

class WorkbookTemplatesTest : public entrytest::EntryTest {};

TEST_F(WorkbookTemplatesTest, SummaryTemplateNamesEveryFilledCellAndEveryCodeColumn) {
    // The summary template must have five sheets. Sheet 1 is checked as the enterprise sheet and
    // sheet 2 as the area sheet.
    xlsx::Workbook book = xlsx::Workbook::open(home.file(u"template/Templete.xlsx"_s));
    ASSERT_EQ(book.sheetCount(), 5);
    xlsx::Worksheet& enterprise = book.sheet(1);
    xlsx::Worksheet& area = book.sheet(2);
    EXPECT_EQ(enterprise.text(3, 1), u"企业名称："_s);
    EXPECT_EQ(enterprise.text(10, 3), u"土地性质_划拨（平方米）："_s);
    EXPECT_EQ(area.text(3, 6), u"库区编号："_s);
    // Each cell the export fills must be blank in the template and have a caption in the cell just
    // to its left (column - 1).
    for (const enterprisebook::SheetCell& cell : enterprisebook::enterpriseCells()) {
        EXPECT_TRUE(enterprise.isEmpty(cell.row, cell.column)) << cell.row << "," << cell.column;
        EXPECT_FALSE(enterprise.isEmpty(cell.row, cell.column - 1)) << cell.row << "," << cell.column;
    }
    // Headings come from the code lists the statistics group by.
    for (const enterprisebook::StatisticsBlock& b : enterprisebook::statisticsBlocks()) {
        // A block without a code table has no code headings to check, so it is skipped.
        if (b.codeTable.isEmpty())
            continue;
        for (const auto& [code, column] : b.columns) {
            SCOPED_TRACE((b.codeTable + u" "_s + code).toStdString());
            // The expected heading is the name (mc) of the code (bh) in the block's code table. It
            // must be non-empty and appear one row above the block's base row on both sheets.
            const QString name = c.scalar(u"SELECT mc FROM %1 WHERE bh = ?"_s.arg(b.codeTable), {code}).toString();
            EXPECT_FALSE(name.isEmpty());
            EXPECT_EQ(enterprise.text(b.baseRow - 1, column), name);
            EXPECT_EQ(area.text(b.baseRow - 1, column), name);
        }
    }
    // Columns 18 and 19 of row 12 carry fixed headings that are not drawn from a code list.
    EXPECT_EQ(enterprise.text(12, 18), u"散装"_s);
    EXPECT_EQ(enterprise.text(12, 19), u"包装"_s);
    // Codes keep their leading zeros wherever they are written.
    EXPECT_EQ(enterprise.numberFormat(3, 9), u"@"_s);
    EXPECT_EQ(area.numberFormat(3, 7), u"@"_s);
    EXPECT_EQ(book.sheet(3).text(4, 10), u"货位代码"_s);
}

TEST_F(WorkbookTemplatesTest, CardAreasAreSquareAndEachPageHoldsThreeCardRows) {
    const QString path = home.file(u"template/barcode.xlsx"_s);
    xlsx::Workbook book = xlsx::Workbook::open(path);
    xlsx::Worksheet& sheet = book.sheet(1);
    // For each of the first four card cells, the area from its row through eight rows below, in
    // one column, must be as wide as it is tall, within 1.0.
    for (int i = 0; i < 4; ++i) {
        const enterprisebook::CardCell at = enterprisebook::cardCell(i);
        const xlsx::Rect area = sheet.area(xlsx::Range(at.row, at.column, at.row + 8, at.column));
        EXPECT_NEAR(area.width, area.height, 1.0) << at.column;
    }
    // The page set-up is read from the raw sheet XML in the zip: fit to one page wide, and any
    // number of pages tall (fitToHeight 0).
    const std::string xml = wbtest::readZip(path).at("xl/worksheets/sheet1.xml");
    EXPECT_NE(xml.find("fitToPage=\"1\""), std::string::npos);
    EXPECT_NE(xml.find("fitToWidth=\"1\""), std::string::npos);
    EXPECT_NE(xml.find("fitToHeight=\"0\""), std::string::npos);
    // Row breaks must exist at 35, 70, 105 and 3500. A break at 36 must not exist, which shows the
    // breaks are spaced 35 rows apart and not placed on every row.
    for (int row : {35, 70, 105, 3500})
        EXPECT_NE(xml.find("<brk id=\"" + std::to_string(row) + "\""), std::string::npos) << row;
    EXPECT_EQ(xml.find("<brk id=\"36\""), std::string::npos);
}

// The page set-up survives filling: the written cards keep their pages.
TEST_F(WorkbookTemplatesTest, AWrittenCardWorkbookKeepsThePageSetUp) {
    // wholeEnterprise fills the database with a complete enterprise. Writing the cards must keep
    // fit-to-width and the break at row 70.
    wholeEnterprise(c);
    const QString out = output(u"qr-pages.xlsx"_s);
    enterprisebook::writeQrWorkbook(c, kCode, home.file(u"template"_s), out);
    const std::string xml = wbtest::readZip(out).at("xl/worksheets/sheet1.xml");
    EXPECT_NE(xml.find("fitToWidth=\"1\""), std::string::npos);
    EXPECT_NE(xml.find("<brk id=\"70\""), std::string::npos);
}

}  // namespace
