#pragma once
// A computed summary table as a table model, for the report window's view:
// every grid cell as text with the alignment the table prescribes, the
// selected row painted yellow, the spreadsheet's column letters as column
// headers (so the clerk can drag a column wider), and the whole text of the
// first column as its tooltip.
#include <QAbstractTableModel>

#include "reports/ReportEngine.h"

namespace reports {

class ReportGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ReportGridModel(QObject* parent = nullptr);

    void setGrid(const ReportGrid& grid);
    const ReportGrid& grid() const { return grid_; }

    // Paints `row` yellow and the one before white again; -1 before any.
    void setHighlightedRow(int row);
    int highlightedRow() const { return highlighted_; }

    // True for the rows holding column headings (rows 3, or 3 and 4).
    bool isHeadingRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    ReportGrid grid_;
    int highlighted_ = -1;
};

}  // namespace reports
