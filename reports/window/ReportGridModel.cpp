/*
 * Presents a ReportGrid to Qt views as a flat table: the row and column counts come from the grid,
 * and data() answers each role from grid_ and the highlighted row. setGrid resets the whole model,
 * while setHighlightedRow signals only the rows whose background changes. Column headers are
 * spreadsheet letters made by columnLetters.
 */
#include "reports/window/ReportGridModel.h"

#include <QColor>

namespace reports {

namespace {

constexpr int kHeadingRow = 3;
constexpr int kTitleRow = 1;

// Bijective base 26: column 0 gives n = 1, "A"; column 25 gives "Z"; column 26 gives n = 27, (27 -
// 1) % 26 = 0 → "A", then n = 26 / 26 = 1 → "A", so "AA".
QString columnLetters(int column) {
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

}  // namespace

ReportGridModel::ReportGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportGridModel::setGrid(const ReportGrid& grid) {
    beginResetModel();
    grid_ = grid;
    // A new grid drops the highlight, since the old row number may not exist in it.
    highlighted_ = -1;
    endResetModel();
}

void ReportGridModel::setHighlightedRow(int row) {
    if (row == highlighted_)
        return;
    const int before = highlighted_;
    highlighted_ = row;
    // Both the old and the new row are refreshed; -1 and rows out of range are skipped, so no
    // invalid index is signalled.
    for (int r : {before, row})
        if (r >= 0 && r < rowCount())
            emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::BackgroundRole});
}

bool ReportGridModel::isHeadingRow(int row) const {
    // With kHeadingRow 3 and a headingRowCount of 2, rows 3 and 4 are headings.
    return row >= kHeadingRow && row < kHeadingRow + grid_.headingRowCount;
}

int ReportGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(grid_.cells.size());
}

int ReportGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.columnCount(); }

QVariant ReportGridModel::data(const QModelIndex& index, int role) const {
    // Indexes out of range return an empty value instead of reading past cells.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row(), column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return grid_.cells[row][column];
        case Qt::ToolTipRole:
            return column == 0 ? QVariant(grid_.cells[row][column].trimmed()) : QVariant();
        case Qt::TextAlignmentRole: {
            // Figure columns and the title row are centred; every other cell of column 0 is
            // left-aligned.
            const bool centred = column > 0 || row == kTitleRow;
            return int(Qt::AlignVCenter | (centred ? Qt::AlignHCenter : Qt::AlignLeft));
        }
        case Qt::BackgroundRole:
            if (row == highlighted_)
                return QColor(Qt::yellow);
            // The highlight wins over everything; rows from totalRow down are white, and rows
            // above them return nothing, leaving the view's own background.
            return row >= grid_.totalRow ? QVariant(QColor(Qt::white)) : QVariant();
        default:
            return {};
    }
}

QVariant ReportGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
        return columnLetters(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace reports
