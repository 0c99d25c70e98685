#pragma once
// The summary table window: one class for all 27 tables. It computes its
// table once, when it is created, from the summary level and region of that
// moment, on its own connection. The grid is a view over the computed
// table; the chart of one figure column sits beside it, at a split that is
// the same for every table and kept between openings.
#include <QDialog>

#include <functional>

#include "db/Connection.h"
#include "reports/ReportEngine.h"

class QChartView;
class QComboBox;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTableView;

namespace reports {

class ReportGridModel;

class SummaryTableWindow : public QDialog {
    Q_OBJECT
  public:
    explicit SummaryTableWindow(const ReportDefinition& report, QWidget* parent = nullptr);

    QTableView* grid() const { return grid_; }
    ReportGridModel* gridModel() const { return model_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* pdfButton() const { return pdfButton_; }
    QPushButton* allTablesButton() const { return allTablesButton_; }
    QChartView* chartView() const { return chartView_; }
    QSplitter* splitter() const { return splitter_; }
    // Which figure column the chart shows (index among the figures).
    QComboBox* chartColumn() const { return chartColumn_; }
    // The row painted yellow, -1 before any.
    int highlightedRow() const;

    // The share of the window's width the grid takes (the chart the rest),
    // as the clerk last left it in any summary table window.
    static double gridShare();

  protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fill();
    void layoutGrid();
    void fitRowHeights();
    void applySplit();
    void highlightRow(int row);
    void showChart(int figure);
    void saveWorkbook();
    void exportPdf();

  public slots:
    // Every summary table into one workbook or PDF.
    void exportAllTables();

  private:
    // Asks for the file (proposing the table's default name), writes it with
    // `write` under a busy cursor and says how it went.
    void writeOutput(const QString& title, const QString& filter, const QString& suffix,
                     const std::function<void(const QString&)>& write);

    const ReportDefinition& report_;
    db::Connection conn_;
    ReportGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* pdfButton_ = nullptr;
    QPushButton* allTablesButton_ = nullptr;
    QScrollArea* chartScroll_ = nullptr;
    QChartView* chartView_ = nullptr;
    QComboBox* chartColumn_ = nullptr;
    ReportGrid table_;
    bool layingOut_ = false;
    bool firstColumnByUser_ = false;
};

}  // namespace reports
