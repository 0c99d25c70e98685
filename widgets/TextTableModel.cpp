/*
 * Stores query rows as one character buffer plus one end offset per cell, filled in one pass over
 * a statement. The methods text, findRow and data all find a cell at row times columnCount plus
 * column, then slice from the previous cell's end to its own.
 */
#include "widgets/TextTableModel.h"

#include "db/Connection.h"

namespace widgets {

TextTableModel::TextTableModel(QStringList headings, QObject* parent)
    : QAbstractTableModel(parent), headings_(std::move(headings)) {}

void TextTableModel::appendCell(const QString& text) {
    texts_ += text;
    // Each cell's end is the buffer length after it. For example, cells "ab" then "" give ends 2,
    // 2, so the second cell spans 2 to 2 and reads empty.
    ends_.push_back(int(texts_.size()));
}

void TextTableModel::fill(db::Statement& statement) {
    beginResetModel();
    texts_.clear();
    ends_.clear();
    rows_ = 0;
    const int columns = columnCount();
    try {
        while (statement.next()) {
            for (int column = 0; column < columns; ++column)
                appendCell(statement.text(column));
            ++rows_;
        }
    } catch (...) {
        texts_.clear();
        ends_.clear();
        rows_ = 0;
        endResetModel();
        throw;
    }
    // The buffers grew by doubling; a list is kept for as long as its
    // window is open, so it holds no more than its texts.
    texts_.squeeze();
    ends_.shrink_to_fit();
    endResetModel();
}

void TextTableModel::clear() {
    beginResetModel();
    texts_.clear();
    texts_.squeeze();
    ends_.clear();
    ends_.shrink_to_fit();
    rows_ = 0;
    endResetModel();
}

QString TextTableModel::text(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columnCount())
        return {};
    // Row 2, column 1 of a three-column table is cell 7; size_t keeps the product from overflowing
    // int.
    const std::size_t cell = std::size_t(row) * std::size_t(columnCount()) + std::size_t(column);
    const int start = cellStart(cell);
    return texts_.mid(start, ends_[cell] - start);
}

int TextTableModel::findRow(int column, const QString& text) const {
    if (column < 0 || column >= columnCount())
        return -1;
    for (int row = 0; row < rows_; ++row) {
        const std::size_t cell = std::size_t(row) * std::size_t(columnCount()) + std::size_t(column);
        const int start = cellStart(cell);
        // Compares a view of the buffer, so no string is built for each row.
        if (QStringView(texts_).mid(start, ends_[cell] - start) == text)
            return row;
    }
    return -1;
}

int TextTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headings_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return text(index.row(), index.column());
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return headings_.value(section);
    // Rows are numbered from 1 in the vertical header.
    return section + 1;
}

}  // namespace widgets
