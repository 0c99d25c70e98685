/*
 * Builds the QR card workbook. readCards collects the enterprise's cargo positions and then its
 * oil tanks. writeQrWorkbook places each card, in that order, on the template's first sheet.
 * placeCard turns the card text into code-page 936 bytes and renders them as a PNG inside the
 * nine-row area that cardCell gives. The joined key is written as text in the row below.
 */
#include "enterprisebook/QrCards.h"

#include <QDir>

#include "db/Connection.h"
#include "enterprisebook/ExportError.h"
#include "enterprisebook/QrSymbol.h"
#include "xlsx/Workbook.h"

namespace enterprisebook {

namespace {

constexpr int kCardsAcross = 4;
constexpr int kCardRowsPerPage = 3;
constexpr int kCardRowStep = 10;  // nine rows of card, one of code
// Three card rows of ten rows each make 30; the five-row gap brings each page to 35.
constexpr int kPageRows = 35;     // three card rows and a five-row gap
constexpr int kCardRows = 9;

// Trims what the encoder's callers always trimmed: blanks and control
// characters at both ends.
QString trimControls(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    // Every code unit up to 0x20 counts as blank, so spaces, tabs, CR and LF are all removed.
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

void requireEnterprise(db::Connection& c, const QString& code) {
    if (c.scalar(QStringLiteral("SELECT count(*) FROM tz_qiye WHERE qyzzjgdm = ?"), {code}).toInt() == 0)
        throw ExportError(QStringLiteral("没有企业 %1").arg(code));
}

void placeCard(xlsx::Worksheet& sheet, int index, const QrCard& card) {
    const CardCell at = cardCell(index);
    const QByteArray png = qrPng(cp936(cardText(card)));
    // The picture is sized from the sheet's measured area for the card's nine rows in its single
    // column.
    const xlsx::Rect area = sheet.area(xlsx::Range(at.row, at.column, at.row + kCardRows - 1, at.column));
    // Text first, so the code keeps its leading zeros.
    sheet.setRowNumberFormat(at.row + kCardRows, QStringLiteral("@"));
    sheet.setValue(at.row + kCardRows, at.column, positionCode(card));
    // The picture is inset by one on each side, which shrinks it by two in each dimension.
    sheet.insertPicture(png, {area.left + 1, area.top + 1, area.width - 2, area.height - 2});
}

}  // namespace

QString cardText(const QrCard& card) {
    const QString text = QStringLiteral("企业组织机构代码:") + card.enterprise + QStringLiteral("\r\n库区编号:") +
                         card.area + QStringLiteral("\r\n仓房（油罐）编号:") + card.place +
                         QStringLiteral("\r\n廒间编号:") + card.bay + QStringLiteral("\r\n货位编号:") + card.position;
    return trimControls(text);
}

QString positionCode(const QrCard& card) { return card.enterprise + card.area + card.place + card.bay + card.position; }

CardCell cardCell(int index) {
    const int cardRow = index / kCardsAcross;
    const int page = cardRow / kCardRowsPerPage;
    // Example: index 13 is card row 3 and page 1, so its row is 1 + 35 + 0 = 36 and its column is
    // 3·1 + 3 = 6. The columns run 3, 6, 9, 12.
    return {1 + page * kPageRows + (cardRow % kCardRowsPerPage) * kCardRowStep, 3 * (index % kCardsAcross) + 3};
}

QList<QrCard> readCards(db::Connection& c, const QString& enterpriseCode) {
    db::Statement s =
        c.prepare(QStringLiteral("SELECT qyzzjgdm, kdbm, cfbm, ajbh, hwbh FROM tz_huowei WHERE qyzzjgdm = ?1 "
                                 "UNION ALL SELECT qyzzjgdm, kdbm, ygbm AS cfbm, '000' AS ajbh, '01' AS hwbh FROM "
                                 "tz_youguan WHERE qyzzjgdm = ?1"));
    // The numbered placeholder ?1 lets this one bind serve both halves of the UNION.
    s.bind(1, enterpriseCode);
    QList<QrCard> cards;
    while (s.next())
        cards.append({s.text(0), s.text(1), s.text(2), s.text(3), s.text(4)});
    return cards;
}

void writeQrWorkbook(db::Connection& c, const QString& enterpriseCode, const QString& templateFolder,
                     const QString& target) {
    // Checked first, so an unknown code fails before the template is opened rather than giving a
    // workbook with no cards.
    requireEnterprise(c, enterpriseCode);
    const QList<QrCard> cards = readCards(c, enterpriseCode);
    xlsx::Workbook book = xlsx::Workbook::open(QDir(templateFolder).filePath(QStringLiteral("barcode.xlsx")));
    xlsx::Worksheet& sheet = book.activate(1);
    for (int i = 0; i < cards.size(); ++i)
        placeCard(sheet, i, cards[i]);
    // Written beside the target and renamed over it: a failure on the way
    // leaves the user's earlier file whole.
    book.saveAs(target);
}

}  // namespace enterprisebook
