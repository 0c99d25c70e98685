#pragma once
// Cell addresses and rectangular ranges, 1-based, with the spreadsheet's
// A1 notation ("B7", "A5:J12", "C:C" is not supported).
#include <QString>

namespace xlsx {

// Column letters for a 1-based column number: 1 → "A", 27 → "AA".
QString columnName(int column);
// 1-based column number for letters ("A" → 1, "xfd" → 16384); 0 when invalid.
int columnNumber(const QString& letters);

struct Range {
    int firstRow = 1, firstColumn = 1, lastRow = 1, lastColumn = 1;

    Range() = default;
    Range(int row, int column) : firstRow(row), firstColumn(column), lastRow(row), lastColumn(column) {}
    // Corners in any order; the range is normalised so first <= last.
    Range(int row1, int column1, int row2, int column2);

    // "B7" or "A5:J12" (absolute markers "$" allowed); throws xlsx::Error when invalid.
    static Range parse(const QString& address);
    QString address() const;  // "A5:J12", or "B7" for a single cell

    int rowCount() const { return lastRow - firstRow + 1; }
    int columnCount() const { return lastColumn - firstColumn + 1; }
    bool contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool intersects(const Range& o) const {
        return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn &&
               o.firstColumn <= lastColumn;
    }
    bool operator==(const Range&) const = default;
};

// The sheet's limits (Excel 2007 and later).
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

}  // namespace xlsx
