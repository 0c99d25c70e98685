// The QR code workbook: where each card goes, what it says, and that every
// picture in the written workbook scans back to its card's text.
#include <pugixml.hpp>

#include <QDir>
#include <QDirIterator>

#include "widgets/Dialogs.h"
#include "entry/QrCards.h"
#include "entry/QrSymbol.h"
#include "entry/WorkbookPrint.h"
#include "xlsx/Workbook.h"
#include "tests/entry/CardsFixture.h"

using namespace cardstest;
using entrytest::lastMessage;

namespace {

class QrCardsTest : public entrytest::EntryTest {
  protected:
    // Messages and dialogs are switched to test mode for every test here, because the tests read
    // the shown messages and asked paths and set the file names a dialog returns.
    QrCardsTest() {
        widgets::Messages::setTestMode(true);
        widgets::Dialogs::setTestMode(true);
    }
};

// Pictures of the first sheet by the cell their top-left corner is in.
QMap<QPair<int, int>, QByteArray> picturesByCell(const QString& workbook) {
    // Maps each picture on the first drawing to its one-based cell. A workbook without that
    // drawing part gives an empty map. Anchors are found by local-name(), so namespace prefixes do
    // not matter.
    const auto parts = wbtest::readZip(workbook);
    QMap<QPair<int, int>, QByteArray> pictures;
    const auto drawing = parts.find("xl/drawings/drawing1.xml");
    if (drawing == parts.end())
        return pictures;
    pugi::xml_document rels, doc;
    rels.load_string(parts.at("xl/drawings/_rels/drawing1.xml.rels").c_str());
    doc.load_string(drawing->second.c_str());
    std::map<std::string, std::string> media;
    for (pugi::xml_node r : rels.document_element().children())
        media[r.attribute("Id").value()] = "xl/" + std::string(r.attribute("Target").value()).substr(3);
    for (pugi::xpath_node a : doc.select_nodes("//*[local-name()='twoCellAnchor']")) {
        const pugi::xml_node from = a.node().select_node("*[local-name()='from']").node();
        // The anchor's from col and row are zero-based, so col 2 and row 0 become cell (1, 3), the
        // first card's place.
        const int col = from.select_node("*[local-name()='col']").node().text().as_int() + 1;
        const int row = from.select_node("*[local-name()='row']").node().text().as_int() + 1;
        const std::string embed = a.node().select_node(".//*[local-name()='blip']").node().attribute("r:embed").value();
        pictures[{row, col}] = QByteArray::fromStdString(parts.at(media.at(embed)));
    }
    return pictures;
}

// Read from the table: columns step by 3 (3, 6, 9, 12), giving four cards across, and rows step by
// 10 (1, 11, 21), giving three rows. Card 12 starts again at row 36, so each page takes 35 rows:
// 24 lands at 71 and 36 at 106.
TEST(QrCardLayout, FourAcrossThreeRowsAndAGapPerPage) {
    struct Case {
        int index, row, column;
    };
    const Case cases[] = {{0, 1, 3},    {1, 1, 6},   {3, 1, 12},  {4, 11, 3},  {8, 21, 3},
                          {11, 21, 12}, {12, 36, 3}, {13, 36, 6}, {24, 71, 3}, {36, 106, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(entry::cardCell(c.index).row, c.row);
        EXPECT_EQ(entry::cardCell(c.index).column, c.column);
    }
}

TEST(QrCardText, FiveLabelledLinesInCodePage936) {
    // The position code is the five key parts run together: 012345678, 001, 002, 003 and 04 make
    // 20 characters.
    const entry::QrCard card{u"012345678"_s, u"001"_s, u"002"_s, u"003"_s, u"04"_s};
    const QString text = entry::cardText(card);
    EXPECT_EQ(text,
              u"企业组织机构代码:012345678\r\n库区编号:001\r\n仓房（油罐）编号:002\r\n廒间编号:003\r\n货位编号:04"_s);
    EXPECT_EQ(entry::positionCode(card), u"01234567800100200304"_s);
    // 企 is C6 F3 in GBK; the full-width parentheses are A3 A8 / A3 A9.
    const QByteArray bytes = entry::cp936(text);
    EXPECT_TRUE(bytes.startsWith("\xC6\xF3"));
    EXPECT_TRUE(bytes.contains("\xA3\xA8\xD3\xCD\xB9\xDE\xA3\xA9"));  // （油罐）
    // Blanks and control characters around a key part go with the trim at the ends only.
    EXPECT_TRUE(entry::cardText({u"  A"_s, u"1"_s, u"2"_s, u"3"_s, u"4\r\n"_s}).endsWith(u":4"_s));
    // A character the code page lacks becomes '?', the rest stays.
    EXPECT_EQ(entry::cp936(u"A😀库"_s), QByteArray("A?\xBF\xE2"));
}

TEST_F(QrCardsTest, ATanksCardIsBay000Position01AndItsCodeEndsIn00001) {
    // The whole sample yields 8 cards, with the tank cards after the cargo positions. The tank's
    // code is kCode followed by 001, 001, 000 and 01, that is 00100100001; the last card ends in
    // 003, 000 and 01.
    wholeEnterprise(c);
    const QList<entry::QrCard> cards = entry::readCards(c, kCode);
    ASSERT_EQ(cards.size(), 8);
    const entry::QrCard& tank = cards[6];  // cargo positions come first
    EXPECT_EQ(entry::cardText(tank),
              u"企业组织机构代码:012345678\r\n库区编号:001\r\n仓房（油罐）编号:001\r\n廒间编号:000\r\n货位编号:01"_s);
    EXPECT_EQ(entry::positionCode(tank), kCode + u"00100100001"_s);
    EXPECT_TRUE(entry::positionCode(cards[7]).endsWith(u"00300001"_s));
}

TEST_F(QrCardsTest, EveryPictureScansToItsCardAndTheCodeUnderItKeepsItsZeros) {
    // zbarimg reads each picture back, so without it the test stops here.
    ASSERT_TRUE(haveZbar()) << "zbarimg (Debian zbar-tools) is needed to read the QR pictures back";
    // Positions 03 to 09 under 002/001/002 add 7 to the sample's 8. That makes 15 cards, so cards
    // 12 to 14 fall on the second page.
    wholeEnterprise(c);
    // Enough cards to reach the second page: 13 positions and 2 tanks.
    for (int i = 3; i <= 9; ++i)
        position(c, kCode, u"002"_s, u"001"_s, u"002"_s, u"0"_s + QString::number(i));
    const QString out = output(u"qr-cards.xlsx"_s);
    entry::writeQrWorkbook(c, kCode, home.file(u"template"_s), out);

    const QList<entry::QrCard> cards = entry::readCards(c, kCode);
    ASSERT_EQ(cards.size(), 15);
    const auto pictures = picturesByCell(out);
    EXPECT_EQ(pictures.size(), cards.size());
    xlsx::Workbook book = xlsx::Workbook::open(out);
    xlsx::Worksheet& sheet = book.sheet(1);
    EXPECT_EQ(sheet.pictureCount(), cards.size());
    for (int i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        const entry::CardCell at = entry::cardCell(i);
        // Each card's code sits 9 rows below its picture's top cell. It must be stored as text, or
        // leading zeros such as those of 001 would be lost.
        EXPECT_EQ(sheet.text(at.row + 9, at.column), entry::positionCode(cards[i]));
        EXPECT_FALSE(sheet.isNumber(at.row + 9, at.column));
        ASSERT_TRUE(pictures.contains({at.row, at.column}));
        EXPECT_EQ(decodeQr(pictures[{at.row, at.column}]), entry::cp936(entry::cardText(cards[i])));
    }
    // Card 12 is the first of page two, at row 36, column 3, so its code is at row 45.
    EXPECT_EQ(sheet.text(36 + 9, 3), entry::positionCode(cards[12]));
}

TEST_F(QrCardsTest, KeyTextFromAnImportNamesNoFileAndStillScans) {
    // Key parts such as ../ and ..\x come in as plain text, and the card must still be written.
    // The chosen name has no suffix, so the workbook appears with .xlsx added.
    ASSERT_TRUE(haveZbar());
    enterprise(c, kCode);
    storageArea(c, kCode, u"001"_s, u"库"_s, 0);
    warehouse(c, kCode, u"001"_s, u"../"_s, u"01"_s, 1, false);
    position(c, kCode, u"001"_s, u"../"_s, u"/.."_s, u"..\\x"_s);
    const QString chosen = output(u"qr-odd-keys"_s);
    widgets::Dialogs::setNextFileNames({chosen});
    entry::printQrCards(nullptr, kCode);
    EXPECT_EQ(lastMessage(), u"二维码导出成功！"_s);
    const auto pictures = picturesByCell(chosen + u".xlsx"_s);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(decodeQr(pictures.first()), entry::cp936(entry::cardText(entry::readCards(c, kCode).first())));
    // Nothing was written in the program folder on the way.
    QStringList written;
    // Walks every file under the program folder. Anything outside the template and doc folders,
    // the database and conf.ini counts as written by the export.
    for (QDirIterator it(home.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString f = QDir(home.path()).relativeFilePath(it.next());
        if (!f.startsWith(u"template/"_s) && !f.startsWith(u"doc/"_s) && !f.startsWith(u"ccdata.db"_s) &&
            f != u"conf.ini"_s)
            written << f;
    }
    EXPECT_EQ(written, QStringList());
}

TEST_F(QrCardsTest, AnEncoderFailureSaysSoAndLeavesTheEarlierFileWhole) {
    // A 3000-character key cannot fit in a QR symbol, so encoding fails partway through the
    // export.
    enterprise(c, kCode);
    position(c, kCode, u"001"_s, u"001"_s, u"001"_s, u"01"_s);
    // Longer than any QR symbol holds.
    position(c, kCode, u"001"_s, u"001"_s, u"001"_s, QString(3000, u'9'));
    const QString target = output(u"qr-too-long.xlsx"_s);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the clerk's earlier cards");
    f.close();
    widgets::Dialogs::setNextFileNames({target});
    entry::printQrCards(nullptr, kCode);
    EXPECT_EQ(lastMessage(), u"二维码导出失败！"_s);
    // After the failure the target keeps its earlier bytes, and no file with the .saving suffix is
    // left beside it.
    EXPECT_EQ(fileBytes(target), QByteArray("the clerk's earlier cards"));
    EXPECT_FALSE(QFile::exists(target + u".saving"_s));
    QFile::remove(target);
}

TEST_F(QrCardsTest, TheDialogProposesCodeAndDateAndTheNameGetsOneSuffix) {
    EXPECT_EQ(entry::qrWorkbookName(kCode, QDate(2024, 5, 6)), u"012345678_二维码_2024年5月6日.xlsx"_s);
    EXPECT_EQ(entry::summaryWorkbookName(u"示范粮库/东区\\北"_s, QDate(2024, 12, 31)),
              u"示范粮库_东区_北_汇总报表_2024年12月31日.xlsx"_s);
    // .xlsx is kept whatever its case; any other ending, .xls included, gets .xlsx appended.
    const QPair<QString, QString> names[] = {{u"/a/b"_s, u"/a/b.xlsx"_s},
                                             {u"/a/b.xlsx"_s, u"/a/b.xlsx"_s},
                                             {u"/a/b.XLSX"_s, u"/a/b.XLSX"_s},
                                             {u"/a/b.xls"_s, u"/a/b.xls.xlsx"_s}};
    for (const auto& [chosen, written] : names)
        EXPECT_EQ(entry::withWorkbookSuffix(chosen), written) << chosen.toStdString();

    wholeEnterprise(c);
    const QString target = output(u"qr-named.xlsx"_s);
    widgets::Dialogs::setNextFileNames({target});
    entry::printQrCards(nullptr, kCode);
    // Exactly one path is asked for, and it proposes today's dated name. The chosen target already
    // ends in .xlsx, so no second suffix is added.
    ASSERT_EQ(widgets::Dialogs::askedPaths().size(), 1);
    EXPECT_TRUE(widgets::Dialogs::askedPaths().first().endsWith(entry::qrWorkbookName(kCode, QDate::currentDate())));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(target + u".xlsx"_s));
    EXPECT_EQ(lastMessage(), u"二维码导出成功！"_s);
}

TEST_F(QrCardsTest, NoEnterpriseOrCancelWritesNothing) {
    // With no enterprise code there is one critical message and no file dialog is asked for.
    entry::printQrCards(nullptr, QString());
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown().first().text, u"企业信息为空，请先添加企业信息或选择已有企业！"_s);
    EXPECT_EQ(widgets::Messages::shown().first().icon, widgets::Messages::Icon::Critical);
    EXPECT_TRUE(widgets::Dialogs::askedPaths().isEmpty());
    widgets::Messages::clearShown();
    wholeEnterprise(c);
    // An empty file name stands for the clerk cancelling, and then no message at all is shown.
    widgets::Dialogs::setNextFileNames({QString()});
    entry::printQrCards(nullptr, kCode);
    EXPECT_TRUE(widgets::Messages::shown().isEmpty());
}

// An enterprise with no storage areas, warehouses or positions yields no cards. The written sheet
// has no pictures and no used rows.
TEST_F(QrCardsTest, AnEnterpriseWithoutPlacesGetsTheEmptyTemplate) {
    enterprise(c, kCode);
    const QString out = output(u"qr-empty.xlsx"_s);
    entry::writeQrWorkbook(c, kCode, home.file(u"template"_s), out);
    xlsx::Workbook book = xlsx::Workbook::open(out);
    EXPECT_EQ(book.sheet(1).pictureCount(), 0);
    EXPECT_EQ(book.sheet(1).usedRowCount(), 0);
}

}  // namespace
