#pragma once
// The statistics blocks of the enterprise workbook's sheets: warehouse and tank
// counts and capacities by code-list item, written where the sheet's
// heading for that item stands.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}
namespace xlsx {
class Worksheet;
}

namespace enterprisebook {

// One block: statement i fills row baseRow + i, each result's code (BH) in
// the column given for it, its value (C) as the figure. The heading cells
// are where the template writes the block's title, the code-list items
// (row baseRow - 1) and what each row counts.
struct StatisticsBlock {
    QString codeTable;  // dm_ list heading the columns; empty for the storage mode
    QString title;
    int titleRow;
    int titleColumn;
    int captionColumn;  // beside each row: what it counts
    QStringList rowCaptions;
    QStringList statements;  // each ends with the enterprise condition
    QString grouping;
    int baseRow;
    QList<QPair<QString, int>> columns;  // code -> column
};

// A line of single sums: the capacity of the rows with each flag set, one
// column per flag from `firstColumn`; the flag captions head row - 1.
struct StatisticsSumLine {
    QString table;
    QString capacity;
    QString title;    // at (row - 1, captionColumn)
    QString caption;  // at (row, captionColumn)
    int row;
    int firstColumn;
    int captionColumn;
    QStringList flags;
};

const QList<StatisticsBlock>& statisticsBlocks();
const QList<StatisticsSumLine>& statisticsSumLines();

// Fills every block for the enterprise, or for one storage area of it when
// `storageArea` is not empty. A code-list item no warehouse or tank uses
// gets no value, not zero.
void writeStatistics(db::Connection& c, xlsx::Worksheet& sheet, const QString& enterpriseCode,
                     const QString& storageArea = {});

}  // namespace enterprisebook
