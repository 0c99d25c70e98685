// The QR code workbook: where each card goes, what it says, and that every
// picture in the written workbook scans back to its card's text.
#include "enterprisebook/QrCards.h"
#include "enterprisebook/QrSymbol.h"
#include "xlsx/Workbook.h"
#include "tests/enterprisebook/CardsFixture.h"

using namespace cardstest;

namespace {

class QrCardsTest : public entrytest::EntryTest {};

TEST(QrCardLayout, FourAcrossThreeRowsAndAGapPerPage) {
    struct Case {
        int index, row, column;
    };
    const Case cases[] = {{0, 1, 3},    {1, 1, 6},   {3, 1, 12},  {4, 11, 3},  {8, 21, 3},
                          {11, 21, 12}, {12, 36, 3}, {13, 36, 6}, {24, 71, 3}, {36, 106, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(enterprisebook::cardCell(c.index).row, c.row);
        EXPECT_EQ(enterprisebook::cardCell(c.index).column, c.column);
    }
}

TEST(QrCardText, FiveLabelledLinesInCodePage936) {
    const enterprisebook::QrCard card{u"012345678"_s, u"001"_s, u"002"_s, u"003"_s, u"04"_s};
    const QString text = enterprisebook::cardText(card);
    EXPECT_EQ(text,
              u"企业组织机构代码:012345678\r\n库区编号:001\r\n仓房（油罐）编号:002\r\n廒间编号:003\r\n货位编号:04"_s);
    EXPECT_EQ(enterprisebook::positionCode(card), u"01234567800100200304"_s);
    // 企 is C6 F3 in GBK; the full-width parentheses are A3 A8 / A3 A9.
    const QByteArray bytes = enterprisebook::cp936(text);
    EXPECT_TRUE(bytes.startsWith("\xC6\xF3"));
    EXPECT_TRUE(bytes.contains("\xA3\xA8\xD3\xCD\xB9\xDE\xA3\xA9"));  // （油罐）
    // Blanks and control characters around a key part go with the trim at the ends only.
    EXPECT_TRUE(enterprisebook::cardText({u"  A"_s, u"1"_s, u"2"_s, u"3"_s, u"4\r\n"_s}).endsWith(u":4"_s));
    // A character the code page lacks becomes '?', the rest stays.
    EXPECT_EQ(enterprisebook::cp936(u"A😀库"_s), QByteArray("A?\xBF\xE2"));
}

TEST_F(QrCardsTest, ATanksCardIsBay000Position01AndItsCodeEndsIn00001) {
    wholeEnterprise(c);
    const QList<enterprisebook::QrCard> cards = enterprisebook::readCards(c, kCode);
    ASSERT_EQ(cards.size(), 8);
    const enterprisebook::QrCard& tank = cards[6];  // cargo positions come first
    EXPECT_EQ(enterprisebook::cardText(tank),
              u"企业组织机构代码:012345678\r\n库区编号:001\r\n仓房（油罐）编号:001\r\n廒间编号:000\r\n货位编号:01"_s);
    EXPECT_EQ(enterprisebook::positionCode(tank), kCode + u"00100100001"_s);
    EXPECT_TRUE(enterprisebook::positionCode(cards[7]).endsWith(u"00300001"_s));
}

TEST_F(QrCardsTest, EveryPictureScansToItsCardAndTheCodeUnderItKeepsItsZeros) {
    ASSERT_TRUE(haveZbar()) << "zbarimg (Debian zbar-tools) is needed to read the QR pictures back";
    wholeEnterprise(c);
    // Enough cards to reach the second page: 13 positions and 2 tanks.
    // A bay without cargo position 01, which the store would give it.
    plantRaw(c, kCode, u"tz_aojian"_s, bay(u"002"_s, u"001"_s, u"002"_s));
    for (int i = 3; i <= 9; ++i)
        plantRaw(c, kCode, u"tz_huowei"_s, position(u"002"_s, u"001"_s, u"002"_s, u"0"_s + QString::number(i)));
    const QString out = output(u"qr-cards.xlsx"_s);
    enterprisebook::writeQrWorkbook(c, kCode, home.file(u"template"_s), out);

    const QList<enterprisebook::QrCard> cards = enterprisebook::readCards(c, kCode);
    ASSERT_EQ(cards.size(), 15);
    const auto pictures = picturesByCell(out);
    EXPECT_EQ(pictures.size(), cards.size());
    xlsx::Workbook book = xlsx::Workbook::open(out);
    xlsx::Worksheet& sheet = book.sheet(1);
    EXPECT_EQ(sheet.pictureCount(), cards.size());
    for (int i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        const enterprisebook::CardCell at = enterprisebook::cardCell(i);
        EXPECT_EQ(sheet.text(at.row + 9, at.column), enterprisebook::positionCode(cards[i]));
        EXPECT_FALSE(sheet.isNumber(at.row + 9, at.column));
        ASSERT_TRUE(pictures.contains({at.row, at.column}));
        EXPECT_EQ(decodeQr(pictures[{at.row, at.column}]), enterprisebook::cp936(enterprisebook::cardText(cards[i])));
    }
    EXPECT_EQ(sheet.text(36 + 9, 3), enterprisebook::positionCode(cards[12]));
}

TEST_F(QrCardsTest, AnEnterpriseWithoutPlacesGetsTheEmptyTemplate) {
    sampleEnterprise(kCode).plant(c);
    const QString out = output(u"qr-empty.xlsx"_s);
    enterprisebook::writeQrWorkbook(c, kCode, home.file(u"template"_s), out);
    xlsx::Workbook book = xlsx::Workbook::open(out);
    EXPECT_EQ(book.sheet(1).pictureCount(), 0);
    EXPECT_EQ(book.sheet(1).usedRowCount(), 0);
}

}  // namespace
