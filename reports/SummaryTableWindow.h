#pragma once
// The summary table window: one class for all 27 tables. It computes its
// table once, when it is created, from the summary level and region of that
// moment, on its own connection.
#include <QDialog>

#include "db/Connection.h"
#include "reports/ReportEngine.h"

class QChartView;
class QComboBox;
class QPushButton;
class QTableWidget;

namespace reports {

class SummaryTableWindow : public QDialog {
    Q_OBJECT
  public:
    explicit SummaryTableWindow(const ReportDefinition& report, QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }
    QPushButton* saveButton() const { return saveButton_; }
    QChartView* chartView() const { return chartView_; }
    // Which figure column the chart shows (index among the figures).
    QComboBox* chartColumn() const { return chartColumn_; }
    // The row painted yellow, -1 before any.
    int highlightedRow() const { return highlighted_; }

  protected:
    void done(int result) override;

  private:
    void fill();
    void showGrid(const ReportGrid& g);
    void highlightRow(int row);
    void showChart(int figure);
    void saveWorkbook();

    const ReportDefinition& report_;
    db::Connection conn_;
    QTableWidget* grid_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QChartView* chartView_ = nullptr;
    QComboBox* chartColumn_ = nullptr;
    ReportGrid table_;
    int firstSelectableRow_ = 0;
    int highlighted_ = -1;
};

}  // namespace reports
