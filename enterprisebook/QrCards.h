#pragma once
// The QR code workbook of an enterprise: one card for every cargo position
// and every oil tank, four across, three card rows to a printed page.
#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace enterprisebook {

// The key of one storage place. An oil tank stands in as warehouse `ygbm`,
// bay "000", cargo position "01".
struct QrCard {
    QString enterprise;  // qyzzjgdm
    QString area;        // kdbm
    QString place;       // cfbm, or ygbm for a tank
    QString bay;         // ajbh
    QString position;    // hwbh
};

// The five labelled lines joined by CR LF, trimmed.
QString cardText(const QrCard& card);
// The key parts joined without separator.
QString positionCode(const QrCard& card);

// Top-left cell of the card area of the card at `index` (from 0).
struct CardCell {
    int row = 0;
    int column = 0;
};
CardCell cardCell(int index);

// Cargo positions first, then oil tanks.
QList<QrCard> readCards(db::Connection& c, const QString& enterpriseCode);

// Fills a copy of templateFolder/barcode.xlsx in memory and writes it to
// `target`, replacing it only once the whole workbook is written. Throws
// ExportError (also for an enterprise that does not exist), xlsx::Error or
// db::Error; the target is then left as it was.
void writeQrWorkbook(db::Connection& c, const QString& enterpriseCode, const QString& templateFolder,
                     const QString& target);

}  // namespace enterprisebook
