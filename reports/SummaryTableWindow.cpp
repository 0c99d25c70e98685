/*
 * Shows one summary table in a dialog. The constructor lays out the grid, a chart pane with a
 * figure chooser, and the buttons. fill then computes the table from the session's scope on the
 * window's own connection and keeps it in table_. The chart and the saved workbook both read
 * table_ rather than the grid widget. Choosing a cell at or below the total row paints that row
 * yellow. done closes the connection whenever the dialog finishes.
 */
#include "reports/SummaryTableWindow.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "reports/ReportChart.h"
#include "reports/ReportWorkbook.h"
#include "settings/Glob.h"
#include "widgets/Dialogs.h"
#include "widgets/Failure.h"
#include "widgets/Messages.h"
#include "xlsx/Error.h"

namespace reports {

namespace {

constexpr int kRowHeight = 30;
constexpr int kTableNumberHeight = 50;
constexpr int kHeadingHeight = 40;
constexpr int kFirstColumnWidth = 220;
constexpr int kFigureColumnWidth = 90;
const QString kWorkbookFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");

// Read from the global session at each call, so the name proposed on save uses the scope at save
// time, while the table was built with the scope at construction.
SummaryScope sessionScope() {
    const settings::Session& s = settings::glob();
    return {s.summaryLevel, s.summaryRegionCode, s.summaryProvince, s.summaryCity, s.summaryCounty};
}

}  // namespace

SummaryTableWindow::SummaryTableWindow(const ReportDefinition& report, QWidget* parent)
    : QDialog(parent), report_(report) {
    setObjectName(report.className);
    setWindowTitle(report.windowCaption);
    // Maximized where the desktop allows it; a readable size where it does not.
    resize(1024, 680);
    setWindowState(windowState() | Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);

    // The chart beside the grid, of the figure column chosen above it.
    auto* chartPane = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartPane);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartColumn_ = new QComboBox(chartPane);
    chartColumn_->setObjectName(QStringLiteral("ChartColumn"));
    for (const Figure& f : report.figures)
        chartColumn_->addItem(f.group.isEmpty() ? f.heading : f.group + QLatin1Char(' ') + f.heading);
    chartView_ = new QChartView(chartPane);
    chartView_->setObjectName(QStringLiteral("Chart"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartLayout->addWidget(chartColumn_);
    chartLayout->addWidget(chartView_);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(grid_);
    splitter->addWidget(chartPane);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    saveButton_ = new QPushButton(QStringLiteral("保存表格"), this);
    saveButton_->setObjectName(QStringLiteral("BitBtn1"));
    auto* back = new QPushButton(QStringLiteral("返  回"), this);
    back->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(saveButton_);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton_, &QPushButton::clicked, this, &SummaryTableWindow::saveWorkbook);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int) { highlightRow(row); });

    // fill must come first because showChart reads table_; the default index is set before the
    // signal is connected, so the chart is drawn once, by the explicit call below.
    fill();
    chartColumn_->setCurrentIndex(defaultChartFigure(report));
    connect(chartColumn_, &QComboBox::currentIndexChanged, this, &SummaryTableWindow::showChart);
    showChart(chartColumn_->currentIndex());
}

void SummaryTableWindow::fill() {
    ReportGrid g;
    try {
        g = buildReport(conn_, report_, sessionScope());
    } catch (const db::Error& e) {
        // Show the headings at least; the message says why the rows are missing.
        widgets::showFailure(this, e);
        g = buildReport(conn_, report_, SummaryScope{});
    }
    showGrid(g);
    // Kept so that the chart and the save work from the built figures.
    table_ = g;
}

// figure indexes report.figures; rows where it is out of range are skipped when the chart collects
// its rows, so -1 from an empty chooser gives a chart without bars.
void SummaryTableWindow::showChart(int figure) {
    QChart* old = chartView_->chart();
    chartView_->setChart(makeReportChart(table_, figure));
    // The view does not delete a chart it is given instead of its own.
    delete old;
}

void SummaryTableWindow::saveWorkbook() {
    const QString proposed = defaultReportFileName(sessionScope(), report_.title, QDate::currentDate());
    QString target = widgets::Dialogs::saveFileName(this, QStringLiteral("保存表格"),
                                                    settings::glob().programFolder + proposed + QStringLiteral(".xlsx"),
                                                    kWorkbookFilter, QStringLiteral("xlsx"));
    if (target.isEmpty())
        return;
    // Appends the ending when the dialog returns a name without it; the case-insensitive test
    // leaves "A.XLSX" unchanged.
    if (!target.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        target += QStringLiteral(".xlsx");
    // When this check refuses the target, the function returns before anything is written.
    if (widgets::refusedAsOwnFile(this, target))
        return;
    try {
        // The workbook gets the chart of the figure currently chosen, not the default one.
        writeReportWorkbook(table_, chartColumn_->currentIndex(), settings::glob().templateFolder(), target);
    } catch (const xlsx::Error& e) {
        // The chosen file is written only once complete, so it is as it was.
        widgets::showFailure(this, e);
        return;
    }
    widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
}

void SummaryTableWindow::showGrid(const ReportGrid& g) {
    const int columns = g.columnCount();
    grid_->setColumnCount(columns);
    grid_->setRowCount(g.cells.size());
    for (int r = 0; r < g.cells.size(); ++r) {
        for (int col = 0; col < columns; ++col) {
            auto* item = new QTableWidgetItem(g.cells[r][col]);
            // Column 0 is left-aligned except in row 1; every other cell is centred.
            const bool centred = col > 0 || r == 1;
            item->setTextAlignment(Qt::AlignVCenter | (centred ? Qt::AlignHCenter : Qt::AlignLeft));
            grid_->setItem(r, col, item);
        }
        // Row 0 gets the table-number height and row 3 the heading height; all other rows use the
        // standard height.
        grid_->setRowHeight(r, r == 0 ? kTableNumberHeight : r == 3 ? kHeadingHeight : kRowHeight);
    }
    // Spans are set after the items, over a grid whose row and column counts are already final.
    for (const GridSpan& s : g.spans)
        grid_->setSpan(s.row, s.column, s.rowSpan, s.columnSpan);
    grid_->setColumnWidth(0, kFirstColumnWidth);
    for (int col = 1; col < columns; ++col)
        grid_->setColumnWidth(col, kFigureColumnWidth);
    // Rows above the total row can never be highlighted.
    firstSelectableRow_ = g.totalRow;
}

void SummaryTableWindow::highlightRow(int row) {
    // Header rows are ignored, and staying on the same row repaints nothing.
    if (row < firstSelectableRow_ || row == highlighted_)
        return;
    auto paint = [this](int r, const QColor& colour) {
        for (int col = 0; col < grid_->columnCount(); ++col)
            if (QTableWidgetItem* item = grid_->item(r, col))
                item->setBackground(colour);
    };
    // The previous row is turned back to white before the new one is painted; -1 means nothing has
    // been painted yet.
    if (highlighted_ >= 0)
        paint(highlighted_, Qt::white);
    paint(row, Qt::yellow);
    highlighted_ = row;
}

void SummaryTableWindow::done(int result) {
    // The connection is closed before the base class finishes the dialog, on every accept or
    // reject.
    conn_.close();
    QDialog::done(result);
}

}  // namespace reports
