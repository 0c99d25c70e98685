/*
 * Builds one summary table for the session's summary level and region, shows it in a read-only
 * grid beside a chart of one chosen figure column, and writes it, or every catalogued table, to a
 * workbook or a PDF. The constructor builds the widgets, then fill computes table_ once.
 * layoutGrid and fitRowHeights size columns and rows from table_ whenever the viewport or a column
 * resizes; layingOut_ keeps them from reacting to their own resizes. The grid/chart split is a
 * per-user setting, written on every splitter drag and reapplied on show and resize. conn_ is
 * closed when the dialog finishes.
 */
#include "reports/window/SummaryTableWindow.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "reports/ReportCatalogue.h"
#include "reports/output/ReportChart.h"
#include "reports/window/ReportGridModel.h"
#include "reports/window/ReportIndexProgress.h"
#include "reports/output/ReportPdf.h"
#include "reports/output/ReportWorkbook.h"
#include "settings/Glob.h"
#include "widgets/BusyCursor.h"
#include "widgets/Dialogs.h"
#include "widgets/Failure.h"
#include "widgets/Messages.h"
#include "errors/Error.h"

namespace reports {

using namespace Qt::StringLiterals;

namespace {

// Base row heights for fitRowHeights: row 0 gets kTableNumberHeight, heading rows get
// kHeadingHeight and other rows get kRowHeight. Rows above the total row can only grow from these
// to fit wrapped text.
constexpr int kRowHeight = 30;
constexpr int kTableNumberHeight = 50;
constexpr int kHeadingHeight = 40;
constexpr int kFirstColumnWidth = 100;  // "地区" and short names; longer names widen it
// Figure columns are never narrower than a four-character heading
// ("企业数量"), so the common headings do not break inside a word.
const QString kNarrowestHeading = QStringLiteral("企业数量");
constexpr int kCellPadding = 8;  // the view's text margins on both sides, with room to spare
// Plot width passed to reportChartSize for the in-window chart; the chart view's minimum size
// follows from it.
constexpr int kWindowPlotWidth = 200;
// The grid share used until the clerk drags the splitter, and whenever the stored share is out of
// range.
constexpr double kDefaultGridShare = 0.62;
const QString kWorkbookFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");
const QString kPdfFilter = QStringLiteral("PDF 文件 (*.pdf)");
// One key for every summary table window, so the split carries over from table to table.
const QString kShareKey = QStringLiteral("SummaryTableWindow/gridShare");

// Reads the session afresh at each call, so exports use the level and region as they are at the
// click, while the grid keeps the scope it was built with.
SummaryScope sessionScope() {
    const settings::Session& s = settings::glob();
    return {s.summaryLevel, s.summaryRegionCode, s.summaryProvince, s.summaryCity, s.summaryCounty};
}

// A layout preference of the clerk, not of the installation: kept per user.
QSettings layoutSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Skelvar"), QStringLiteral("Skelvar"));
}

// The widest run a heading cannot be wrapped inside ("5000-10000吨" breaks
// only at its dash; Chinese text breaks between any two characters).
int widestUnbreakable(const QFontMetrics& fm, const QString& text) {
    // Runs of digits, Latin letters, dots and percent signs are kept whole. For "5000-10000吨" the
    // runs are "5000" and "10000", and the result is the widest of those or of any single
    // character.
    static const QRegularExpression run(QStringLiteral("[0-9A-Za-z.%]+"));
    int widest = 0;
    for (const QRegularExpressionMatch& m : run.globalMatch(text))
        widest = std::max(widest, fm.horizontalAdvance(m.captured()));
    // Each character also counts on its own, so a heading of Chinese text alone needs at least the
    // width of its widest character.
    for (const QChar c : text)
        widest = std::max(widest, fm.horizontalAdvance(c));
    return widest;
}

}  // namespace

double SummaryTableWindow::gridShare() {
    const double share = layoutSettings().value(kShareKey, kDefaultGridShare).toDouble();
    return share > 0.05 && share < 0.95 ? share : kDefaultGridShare;
}

SummaryTableWindow::SummaryTableWindow(const ReportDefinition& report, QWidget* parent)
    : QDialog(parent), report_(report) {
    setObjectName(report.className);
    setWindowTitle(report.windowCaption);
    // Maximized where the desktop allows it; a readable size where it does not.
    resize(1024, 680);
    setWindowState(windowState() | Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    model_ = new ReportGridModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->setModel(model_);
    // There are no row numbers; the table's own first column names the rows.
    grid_->verticalHeader()->hide();
    // The column letters of the saved workbook; dragging their edges widens
    // a column (double-click fits it to its text).
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setWordWrap(true);
    // Focus only at a click, so no cell looks chosen before the clerk chooses.
    grid_->setFocusPolicy(Qt::ClickFocus);
    // The filter passes viewport resizes to layoutGrid, so the figure columns are shared out again
    // when the window changes size.
    grid_->viewport()->installEventFilter(this);

    // The chart beside the grid, of the figure column chosen above it; as
    // tall as its rows need, scrolled within its pane.
    auto* chartPane = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartPane);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartColumn_ = new QComboBox(chartPane);
    chartColumn_->setObjectName(QStringLiteral("ChartColumn"));
    for (const Figure& f : report.figures)
        chartColumn_->addItem(f.group.isEmpty() ? f.heading : f.group + QLatin1Char(' ') + f.heading);
    chartScroll_ = new QScrollArea(chartPane);
    chartScroll_->setObjectName(QStringLiteral("ChartScroll"));
    // The chart view keeps at least the size that showChart sets, so a tall chart scrolls inside
    // the pane rather than being squeezed.
    chartScroll_->setWidgetResizable(true);
    chartView_ = new QChartView(chartScroll_);
    chartView_->setObjectName(QStringLiteral("Chart"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartScroll_->setWidget(chartView_);
    chartLayout->addWidget(chartColumn_);
    chartLayout->addWidget(chartScroll_);
    splitter_ = new QSplitter(this);
    splitter_->setObjectName(QStringLiteral("GridChartSplitter"));
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(grid_);
    splitter_->addWidget(chartPane);
    layout->addWidget(splitter_);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = splitter_->sizes();
        const int whole = sizes.value(0) + sizes.value(1);
        // Guards the division while the panes have no width yet.
        if (whole > 0)
            layoutSettings().setValue(kShareKey, double(sizes.value(0)) / whole);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    saveButton_ = new QPushButton(QStringLiteral("保存表格"), this);
    saveButton_->setObjectName(QStringLiteral("BitBtn1"));
    pdfButton_ = new QPushButton(QStringLiteral("导出PDF"), this);
    pdfButton_->setObjectName(QStringLiteral("PdfButton"));
    allTablesButton_ = new QPushButton(QStringLiteral("导出全部汇总表"), this);
    allTablesButton_->setObjectName(QStringLiteral("AllTablesButton"));
    allTablesButton_->setToolTip(QStringLiteral("把 27 张汇总表导出到一个工作簿或一个 PDF 文件"));
    auto* back = new QPushButton(QStringLiteral("返  回"), this);
    back->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(saveButton_);
    buttons->addWidget(pdfButton_);
    buttons->addWidget(allTablesButton_);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton_, &QPushButton::clicked, this, &SummaryTableWindow::saveWorkbook);
    connect(pdfButton_, &QPushButton::clicked, this, &SummaryTableWindow::exportPdf);
    connect(allTablesButton_, &QPushButton::clicked, this, &SummaryTableWindow::exportAllTables);
    // Moving the current cell highlights its row; highlightRow ignores rows above table_.totalRow.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { highlightRow(current.row()); });
    // setColumnWidth inside layoutGrid emits this signal too, and layingOut_ stops that from
    // counting as a drag or recursing. A drag of column 0 keeps the first column at the clerk's
    // width in later layouts. A drag of any other column is replaced by the common figure width.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        if (layingOut_)
            return;
        if (section == 0)
            firstColumnByUser_ = true;
        layoutGrid();
    });

    // fill must run before the chart is drawn, because showChart reads table_. The chart column is
    // set before its signal is connected, so the first chart is drawn only once, by the explicit
    // call below.
    fill();
    chartColumn_->setCurrentIndex(defaultChartFigure(report));
    connect(chartColumn_, &QComboBox::currentIndexChanged, this, &SummaryTableWindow::showChart);
    showChart(chartColumn_->currentIndex());
}

int SummaryTableWindow::highlightedRow() const { return model_->highlightedRow(); }

void SummaryTableWindow::fill() {
    // Missing report indexes are added before the table is built on conn_.
    addMissingReportIndexes(parentWidget(), conn_);
    widgets::BusyCursor busy;
    ReportGrid g;
    try {
        g = buildReport(conn_, report_, sessionScope());
    } catch (const db::Error& e) {
        // Show the headings at least; the message says why the rows are missing.
        widgets::showFailure(this, e);
        // An empty SummaryScope still yields the headings, so the grid is not blank.
        g = buildReport(conn_, report_, SummaryScope{});
    }
    // table_ is what the layout, the chart and the writers read.
    table_ = g;
    model_->setGrid(g);
    // Spans from the built grid merge heading cells. fitRowHeights skips cells that span several
    // rows and measures text across the columns a cell spans.
    for (const GridSpan& s : g.spans)
        grid_->setSpan(s.row, s.column, s.rowSpan, s.columnSpan);
    layoutGrid();
}

// Column widths: the first fits the longest row name (or what the clerk
// dragged it to); the figure columns share the rest of the view, never
// narrower than their widest figure or a heading's unbreakable part. Then
// the heading rows grow until every heading shows whole.
void SummaryTableWindow::layoutGrid() {
    const int columns = model_->columnCount();
    // An empty model has nothing to size.
    if (columns == 0)
        return;
    // Set for the whole layout, so the sectionResized and viewport-resize handlers ignore the
    // widths this method sets.
    layingOut_ = true;
    const QFontMetrics fm(grid_->font());
    int firstWidth = grid_->columnWidth(0);
    // Unless the clerk dragged it, column 0 is at least 100 pixels and as wide as the longest name
    // from the total row down, plus padding.
    if (!firstColumnByUser_) {
        firstWidth = kFirstColumnWidth;
        for (int r = table_.totalRow; r < model_->rowCount(); ++r)
            firstWidth = std::max(firstWidth, fm.horizontalAdvance(table_.cells[r][0]) + kCellPadding);
        grid_->setColumnWidth(0, firstWidth);
    }
    int minFigure = fm.horizontalAdvance(kNarrowestHeading) + kCellPadding;
    // Heading rows count only their unbreakable runs, because they may wrap; other rows count
    // their whole text.
    for (int r = 3; r < model_->rowCount(); ++r)
        for (int c = 1; c < columns; ++c) {
            const QString& text = table_.cells[r][c];
            const int need = model_->isHeadingRow(r) ? widestUnbreakable(fm, text) : fm.horizontalAdvance(text);
            minFigure = std::max(minFigure, need + kCellPadding);
        }
    const int available = grid_->viewport()->width() - firstWidth;
    // Example: with a 1000-pixel viewport, a 120-pixel first column and 5 columns, 880 / 4 = 220
    // each. If some figure needs 240, every figure column gets 240 and the grid scrolls sideways.
    // With one column only the minimum is used, which avoids dividing by zero.
    const int figureWidth = columns > 1 ? std::max(minFigure, available / (columns - 1)) : minFigure;
    for (int c = 1; c < columns; ++c)
        grid_->setColumnWidth(c, figureWidth);
    // Row heights depend on the column widths just set, so they are fitted last.
    fitRowHeights();
    layingOut_ = false;
}

void SummaryTableWindow::fitRowHeights() {
    const QFontMetrics fm(grid_->font());
    for (int r = 0; r < model_->rowCount(); ++r) {
        int height = r == 0 ? kTableNumberHeight : model_->isHeadingRow(r) ? kHeadingHeight : kRowHeight;
        if (r < table_.totalRow) {
            for (int c = 0; c < model_->columnCount(); ++c) {
                const QString& text = table_.cells[r][c];
                // Empty cells and cells that span several rows do not set the height; a cell that
                // spans columns is measured over their combined width.
                if (text.isEmpty() || grid_->rowSpan(r, c) > 1)
                    continue;
                int width = 0;
                for (int k = c; k < c + grid_->columnSpan(r, c); ++k)
                    width += grid_->columnWidth(k);
                // Measures word-wrapped, centred text in the cell's width less padding (at least
                // 1), with a tall bound. For example, text that wraps to 60 pixels high gives a
                // row of 68.
                const QRect need = fm.boundingRect(QRect(0, 0, std::max(1, width - kCellPadding), 10000),
                                                   Qt::TextWordWrap | Qt::AlignHCenter, text);
                height = std::max(height, need.height() + kCellPadding);
            }
        }
        grid_->setRowHeight(r, height);
    }
}

void SummaryTableWindow::applySplit() {
    // Example: a splitter 1000 wide with a 5-pixel handle and a share of 0.62 gives whole 995,
    // grid int(616.9 + 0.5) = 617 and chart 378.
    const int whole = splitter_->width() - splitter_->handleWidth();
    if (whole <= 0)
        return;
    const int gridWidth = int(whole * gridShare() + 0.5);
    splitter_->setSizes({gridWidth, whole - gridWidth});
}

void SummaryTableWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Applied at show and at every resize, so the split follows the stored share rather than the
    // splitter's own way of sharing out extra width.
    applySplit();
}

void SummaryTableWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    applySplit();
}

bool SummaryTableWindow::eventFilter(QObject* watched, QEvent* event) {
    // layingOut_ skips resizes that the layout itself causes, such as a scroll bar appearing when
    // the columns grow wider.
    if (watched == grid_->viewport() && event->type() == QEvent::Resize && !layingOut_)
        layoutGrid();
    return QDialog::eventFilter(watched, event);
}

void SummaryTableWindow::showChart(int figure) {
    QChart* old = chartView_->chart();
    // The new chart is set before the old one is deleted, so the view never holds a deleted chart.
    chartView_->setChart(makeReportChart(table_, figure));
    chartView_->setMinimumSize(reportChartSize(table_, figure, kWindowPlotWidth, false));
    // The view does not delete a chart it is given instead of its own.
    delete old;
}

void SummaryTableWindow::writeOutput(const QString& title, const QString& filter, const QString& suffix,
                                     const std::function<void(const QString&)>& write) {
    // The proposed name is built from the session scope, the report's title and today's date, and
    // placed in the program folder.
    const QString proposed = defaultReportFileName(sessionScope(), report_.title, QDate::currentDate());
    // Only the suffix chooses the dialog kind; suffix.mid(1) drops the dot to give the default
    // extension.
    const widgets::Dialogs::SaveKind kind =
        suffix == QLatin1String(".pdf") ? widgets::Dialogs::SaveKind::Pdf : widgets::Dialogs::SaveKind::Tables;
    QString target = widgets::Dialogs::saveFileName(this, kind, title,
                                                    settings::glob().programFolder + proposed + suffix, filter,
                                                    suffix.mid(1));
    if (target.isEmpty())
        return;
    // The ending is checked without regard to case, so "表.XLSX" is kept as it is and "表" becomes
    // "表.xlsx".
    if (!target.endsWith(suffix, Qt::CaseInsensitive))
        target += suffix;
    // When refusedAsOwnFile refuses the target, nothing is written.
    if (widgets::refusedAsOwnFile(this, target))
        return;
    try {
        widgets::BusyCursor busy;
        write(target);
    } catch (const errors::Error& e) {
        // The chosen file is written only once complete, so it is as it was.
        widgets::showFailure(this, e);
        return;
    }
    // Success is reported only after write has returned without throwing.
    widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
}

void SummaryTableWindow::saveWorkbook() {
    writeOutput(QStringLiteral("保存表格"), kWorkbookFilter, QStringLiteral(".xlsx"), [this](const QString& target) {
        // The workbook gets the table, the chosen chart column and the template folder.
        writeReportWorkbook(table_, chartColumn_->currentIndex(), settings::glob().templateFolder(), target);
    });
}

void SummaryTableWindow::exportPdf() {
    // The PDF writer takes lists; here each list holds one table and its chart column.
    writeOutput(QStringLiteral("导出PDF"), kPdfFilter, QStringLiteral(".pdf"),
                [this](const QString& target) { writeReportPdf({table_}, {chartColumn_->currentIndex()}, target); });
}

// All 27 tables of the summary level and region into one workbook or one
// PDF, chosen by the file's ending, under a progress dialog: the tables are
// computed together, then written one by one.
void SummaryTableWindow::exportAllTables() {
    const QString proposed =
        defaultReportFileName(sessionScope(), QStringLiteral("Skelvar汇总表（全部）"), QDate::currentDate());
    QString target = widgets::Dialogs::saveFileName(this, widgets::Dialogs::SaveKind::Tables,
                                                    QStringLiteral("导出全部汇总表"),
                                                    settings::glob().programFolder + proposed + u".xlsx"_s,
                                                    kWorkbookFilter + u";;"_s + kPdfFilter, u"xlsx"_s);
    if (target.isEmpty())
        return;
    // The file name decides the format, not the chosen filter: a .pdf ending gives a PDF, and any
    // other name becomes a workbook, with .xlsx added if it is missing.
    const bool pdf = target.endsWith(u".pdf"_s, Qt::CaseInsensitive);
    if (!pdf && !target.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        target += u".xlsx"_s;
    if (widgets::refusedAsOwnFile(this, target))
        return;
    // Pointers to the catalogue entries in catalogue order, so the tables are computed and written
    // in that order.
    QList<const ReportDefinition*> all;
    for (const ReportDefinition& d : reportCatalogue())
        all << &d;
    // An empty cancel text gives no cancel button. The maximum is one more than the table count:
    // the bar shows 0 while computing, written+1 while writing and the maximum at the end. With 27
    // tables that is 0, then 1 to 27, then 28.
    QProgressDialog progress(QStringLiteral("正在计算 %1 张汇总表……").arg(all.size()), QString(), 0,
                             int(all.size()) + 1, this);
    progress.setObjectName(u"AllTablesProgress"_s);
    progress.setWindowTitle(QStringLiteral("导出全部汇总表"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    // Lets the dialog paint before the long computation blocks this thread; user input stays
    // queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const auto step = [&progress](int written, int total) {
        progress.setLabelText(QStringLiteral("正在写入第 %1 张，共 %2 张……").arg(written + 1).arg(total));
        progress.setValue(written + 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        widgets::BusyCursor busy;
        // Every grid is built before writing begins, so a failed query stops the export before any
        // file is written.
        const QList<ReportGrid> grids = buildReports(conn_, all, sessionScope());
        if (pdf)
            writeReportPdf(grids, {}, target, step);
        else
            writeReportsWorkbook(grids, target, step);
    } catch (const errors::Error& e) {
        // The progress dialog is closed first, so only the failure message stays on screen.
        progress.close();
        widgets::showFailure(this, e);
        return;
    }
    // Filling the bar closes the progress dialog before the success message is shown.
    progress.setValue(progress.maximum());
    widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
}

void SummaryTableWindow::highlightRow(int row) {
    // Rows above the total row are never highlighted, and a row that is already highlighted is not
    // set again.
    if (row < table_.totalRow || row == model_->highlightedRow())
        return;
    model_->setHighlightedRow(row);
}

void SummaryTableWindow::done(int result) {
    // conn_ is closed on every way out, whether accept or reject, before the base class ends the
    // dialog.
    conn_.close();
    QDialog::done(result);
}

}  // namespace reports
