#pragma once
// The three list sheets of the enterprise workbook: cargo positions
// with oil tanks, warehouses, oil tanks. One numbered line per row, the
// enterprise in the heading, the signatures under the last line.
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
class Row;
}  // namespace db
namespace xlsx {
class Worksheet;
}

namespace enterprisebook {

struct ListSheet {
    QString sql;               // one parameter: the enterprise code
    int firstRow;              // of the data
    int plainFields;           // fields written as they are, from column 2
    QStringList flags;         // then one column each: "有" when the flag is 1
    int codeColumn;            // heading cell (3, codeColumn) takes the enterprise code
    int lastColumn;            // of the bordered area
    QList<int> footerColumns;  // 填报人, tbr, 审核人, shr, 填报日期, tbsj, 调查人, (empty), 调查日期
};

// A, B and C, in sheet order.
const QList<ListSheet>& listSheets();

void writeListSheet(db::Connection& c, xlsx::Worksheet& sheet, const ListSheet& list, const db::Row& enterprise);

}  // namespace enterprisebook
