/*
 * A maximised dialog shows one summary report as a read-only grid. The constructor builds the
 * widgets and calls fill(), which builds the report grid for the session's summary scope and hands
 * it to showGrid() to set text, spans, row heights and column widths. Choosing a cell at or below
 * the total row paints that whole row yellow. Ending the dialog by any path closes the connection.
 */
#include "reports/HzFrm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "settings/Glob.h"
#include "widgets/Messages.h"

namespace reports {

namespace {

constexpr int kRowHeight = 30;
constexpr int kTableNumberHeight = 50;
constexpr int kHeadingHeight = 40;
constexpr int kFirstColumnWidth = 220;
constexpr int kFigureColumnWidth = 90;

// Copies the session's summary level, region code and province, city and county into the scope the
// report is built for; it is read again on each fill().
SummaryScope sessionScope() {
    const settings::Session& s = settings::glob();
    return {s.summaryLevel, s.summaryRegionCode, s.summaryProvince, s.summaryCity, s.summaryCounty};
}

}  // namespace

THzForm::THzForm(const ReportDefinition& report, QWidget* parent) : QDialog(parent), report_(report) {
    setObjectName(report.className);
    setWindowTitle(report.windowCaption);
    setWindowState(windowState() | Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grid_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    saveButton_ = new QPushButton(QStringLiteral("保存表格"), this);
    saveButton_->setObjectName(QStringLiteral("BitBtn1"));
    saveButton_->setEnabled(false);  // writing the workbook comes with the templates
    auto* back = new QPushButton(QStringLiteral("返  回"), this);
    back->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(saveButton_);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    // The column is ignored, so moving to any cell of a row highlights the whole row.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int) { highlightRow(row); });

    // fill() runs last because showGrid() writes into grid_, which must exist by then.
    fill();
}

void THzForm::fill() {
    ReportGrid g;
    try {
        g = buildReport(conn_, report_, sessionScope());
    } catch (const db::Error& e) {
        // Show the headings at least; the message says why the rows are missing.
        widgets::Messages::critical(this, QStringLiteral("错误"), e.message());
        g = buildReport(conn_, report_, SummaryScope{});
    }
    showGrid(g);
}

void THzForm::showGrid(const ReportGrid& g) {
    const int columns = g.columnCount();
    grid_->setColumnCount(columns);
    grid_->setRowCount(g.cells.size());
    for (int r = 0; r < g.cells.size(); ++r) {
        for (int col = 0; col < columns; ++col) {
            auto* item = new QTableWidgetItem(g.cells[r][col]);
            // Every figure column is centred, and so is every cell of row 1; only column 0 of the
            // other rows stays left-aligned.
            const bool centred = col > 0 || r == 1;
            item->setTextAlignment(Qt::AlignVCenter | (centred ? Qt::AlignHCenter : Qt::AlignLeft));
            grid_->setItem(r, col, item);
        }
        // Row 0 gets the table-number height and row 3 the heading height; every other row is 30
        // pixels, whatever the report.
        grid_->setRowHeight(r, r == 0 ? kTableNumberHeight : r == 3 ? kHeadingHeight : kRowHeight);
    }
    // Spans are set after every item exists, so each merged area shows the item of its top-left
    // cell.
    for (const GridSpan& s : g.spans)
        grid_->setSpan(s.row, s.column, s.rowSpan, s.columnSpan);
    grid_->setColumnWidth(0, kFirstColumnWidth);
    for (int col = 1; col < columns; ++col)
        grid_->setColumnWidth(col, kFigureColumnWidth);
    // Rows above the report's total row can never be highlighted; highlightRow() checks this
    // bound.
    firstSelectableRow_ = g.totalRow;
}

void THzForm::highlightRow(int row) {
    // Returning early keeps the heading rows uncoloured and skips repainting when the same row is
    // chosen again.
    if (row < firstSelectableRow_ || row == highlighted_)
        return;
    auto paint = [this](int r, const QColor& colour) {
        for (int col = 0; col < grid_->columnCount(); ++col)
            if (QTableWidgetItem* item = grid_->item(r, col))
                item->setBackground(colour);
    };
    // The previous row goes back to white before the new one turns yellow, so at most one row is
    // coloured.
    if (highlighted_ >= 0)
        paint(highlighted_, Qt::white);
    paint(row, Qt::yellow);
    highlighted_ = row;
}

void THzForm::done(int result) {
    // Every accept or reject, including the 返回 button and Esc, passes through done(), so the
    // connection is closed however the dialog ends.
    conn_.close();
    QDialog::done(result);
}

}  // namespace reports
