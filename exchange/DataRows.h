#pragma once
// The rows of a data workbook as the survey tables will store them: each
// cell turned into the value its column holds, checked before anything is
// written.
#include <QList>
#include <QString>
#include <QVariant>

#include "exchange/ExchangeMapping.h"

namespace xlsx {
class Workbook;
}

namespace exchange {

struct DataRow {
    int sheetRow = 0;
    QVariantList values;  // one per exported column of the mapping, in its order
    int filledCells = 0;
    QString enterprise;  // its qyzzjgdm, when the sheet carries that column
};

struct TableRows {
    MappedTable mapped;
    QList<DataRow> rows;       // the rows that hold a value
    int emptyRowsBetween = 0;  // rows without any value among them (counted as skipped)
};

// The value a cell's text stands for in column `m`: a number for a numeric
// column (NULL when empty), the text for a text column ('' when empty), a
// date-time in the editors' form for a "Date" column that reads as one.
// Sets `problem` and returns a null value when a numeric column's text is not
// a number.
QVariant cellValue(const QString& text, const MappedColumn& m, QString* problem);

// Reads every data row of every mapped table. Throws exchange::Error naming
// the sheet, row and column of the first cell that does not fit.
QList<TableRows> readDataRows(xlsx::Workbook& book, const QList<MappedTable>& tables);

}  // namespace exchange
