#pragma once
// The enterprise sheet and the storage-area sheets of the enterprise
// workbook: which cell shows what. The template generator reads the same
// lists to put each caption beside its cell.
#include <QList>
#include <QString>

namespace db {
class Connection;
class Row;
}  // namespace db
namespace xlsx {
class Worksheet;
}

namespace enterprisebook {

enum class CellRule {
    Value,           // the column's text
    ShortDate,       // a date-time column as the user's short date
    FourDecimals,    // "%.4f", and only when not zero
    AnySubsidy,      // "是" when any subsidy flag is 1, else "否"
    Functions,       // the ticked function texts, comma separated
    WarehouseCount,  // number of warehouses
    TankCount,       // number of oil tanks
    HasOrNot,        // "有" when the column is 1 or more, else "没有"
};

struct SheetCell {
    int row;
    int column;
    CellRule rule;
    QString source;  // the column read; for AnySubsidy/Functions the first of its group
};

const QList<SheetCell>& enterpriseCells();
const QList<SheetCell>& storageAreaCells();

// Fills the enterprise sheet from its tz_qiye row.
void writeEnterpriseSheet(db::Connection& c, xlsx::Worksheet& sheet, const db::Row& enterprise);
// Fills one storage-area sheet from its tz_kudian row.
void writeStorageAreaSheet(db::Connection& c, xlsx::Worksheet& sheet, const db::Row& area);

// A stored date-time text as the user's short date; unreadable text as it is.
QString shortDate(const QString& stored);

}  // namespace enterprisebook
