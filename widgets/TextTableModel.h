#pragma once
// A read-only table of texts for the lists of rows (query results): one
// flat buffer of characters and one end offset per cell instead of an item
// object per cell, so a list of a national database stays small and fills
// in one pass over the statement.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Statement;
}

namespace widgets {

class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // One column a heading, in the order the statement selects them.
    explicit TextTableModel(QStringList headings, QObject* parent = nullptr);

    // Replaces the rows by every row `statement` still steps to, the first
    // columnCount() values of each as text ("" for NULL, numbers in their
    // shortest form). A failing step leaves no rows and throws db::Error.
    void fill(db::Statement& statement);
    // No rows.
    void clear();

    // The text of a cell; "" outside the table.
    QString text(int row, int column) const;
    // The first row whose `column` holds exactly `text`; -1 when none does.
    int findRow(int column, const QString& text) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    int cellStart(std::size_t cell) const { return cell == 0 ? 0 : ends_[cell - 1]; }
    void appendCell(const QString& text);

    QStringList headings_;
    QString texts_;          // every cell's text, row after row
    std::vector<int> ends_;  // where each cell's text ends in texts_
    int rows_ = 0;
};

}  // namespace widgets
